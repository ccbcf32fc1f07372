// TPaintWnd: an area its owner paints. OnPaint draws the whole control when
// set; without it the control is filled with its colour.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace sv::controls {

class TPaintWnd : public QWidget {
    Q_OBJECT
  public:
    using PaintEvent = std::function<void(TPaintWnd& sender, QPainter& painter)>;

    explicit TPaintWnd(QWidget* parent = nullptr);

    QColor Color() const { return color_; }
    void setColor(const QColor& value);

    PaintEvent OnPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_{Qt::black};
};

}  // namespace sv::controls
