// TSPanel: a plain area of a window with a background colour. When
// OnPaintBkgnd is set, the panel lets it paint its background instead (a
// skinned window shows its frame picture through its client panel that way).
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "app/controls/parent_background.h"

namespace sv::controls {

class TSPanel : public QWidget, public ParentBackground {
    Q_OBJECT
  public:
    // Paints the background of `rect` (painter coordinates); `origin` is
    // where the painter's (0, 0) lies in the panel, for a child painting the
    // panel's background behind itself.
    using PaintBackground =
        std::function<void(QPainter& painter, const QRect& rect, QPoint origin)>;

    explicit TSPanel(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

    PaintBackground OnPaintBkgnd;

    // The handler's picture under a child, else the colour.
    void paintBackgroundUnder(const QWidget& child, QPainter& painter) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_{Qt::black};
};

}  // namespace sv::controls
