// The search line of a menu: typing a printable character opens it under
// the items, holding what was typed; Up and Down then look backwards and
// forwards for the next item whose caption contains the text, ignoring case.
// The menu owns the line and decides what the keys do; this file holds the
// search and the bar that shows it.
#pragma once

#include <QWidget>

namespace sv::controls {
class TSList;
}

namespace sv::app {

// The first item after `from` (direction +1) or before it (-1) whose caption
// contains `text` ignoring case, wrapping round the list and ending with
// `from` itself; -1 when none does. With from = -1 and +1 the search starts
// at the first item.
int findMenuItem(const controls::TSList& list, const QString& text, int from, int direction);

class MenuSearchLine : public QWidget {
  public:
    explicit MenuSearchLine(QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setColours(const QColor& background, const QColor& text, const QColor& frame);
    // The bar's height for the list's font: as tall as the list's bars.
    int barHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QColor background_, textColour_, frame_;
};

}  // namespace sv::app
