// TSLabel: a one-line label with coloured runs, an optional shadow and four
// modes: normal (cut at the edges), short ("..." where the text is cut, and
// the whole text as a tip), scroll (a text too wide bounces between its
// ends) and marquee (the text runs out at the left and comes back at the
// right). The main window's titles are marquee labels.
//
// Control characters in the caption end a run and choose its colour: a run
// ending in 1 takes Color1, one ending in 2 Color2, any other run the font
// colour; they take no room.
//
// The label paints from two cached pictures: the text strip (shadow and
// runs, redrawn only when the caption or the look changes) and the label
// picture (background, strip at its offset, marks), recomposed when the
// offset moves. A paint is one copy, so an animated title costs a blit per
// tick. The animation is driven from outside: the owner calls tick().
// GUI thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/controls/label_skin.h"

class QLabel;

namespace sv::controls {

enum class LabelMode { normal = 0, shortText = 1, scroll = 2, marquee = 3 };

class TSLabel : public QWidget, public SkinnedLabel {
    Q_OBJECT
  public:
    // Ticks a marquee waits before a new text starts to move.
    static constexpr int kMarqueeStartWait = 40;
    // How far the pointer must move with the button down to drag the text.
    static constexpr int kDragThreshold = 3;

    explicit TSLabel(QWidget* parent = nullptr);
    ~TSLabel() override;

    // A new caption restarts the animation; setting the same one does not.
    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The caption without its control characters: what the user reads.
    QString plainText() const;

    // Colour of the background fill.
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // A see-through label shows its parent's background, when the parent
    // can paint it, instead of the fill.
    void setSeeThrough(bool on);
    bool seeThrough() const { return seeThrough_; }
    void setFontColor(const QColor& color);
    QColor fontColor() const { return fontColor_; }
    void setShadow(bool on);
    bool shadow() const { return shadow_; }
    void setShadowColor(const QColor& color);
    void setColor1(const QColor& color);
    void setColor2(const QColor& color);
    void setMode(LabelMode mode);
    LabelMode mode() const { return mode_; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    // In short mode, shows the whole text as a tip when it does not fit.
    void setShowHint(bool on) { showHint_ = on; }
    void setHint(const QString& hint) { setToolTip(hint); }

    // One animation step of `step` pixels; false when nothing moved.
    bool tick(int step);
    bool dragging() const { return dragging_; }
    // The width of the text and where it starts now (label coordinates).
    int textWidth() const;
    int textLeft() const;
    bool fits() const { return textWidth() <= width(); }

    void applyLabelSkin(const LabelSkin& look) override;

    std::function<void(TSLabel&)> OnClick;
    std::function<void(TSLabel&, QMouseEvent&)> OnMouseDown, OnMouseUp, OnMouseMove;
    // Paints the background instead of the parent or the fill.
    std::function<void(TSLabel&, QPainter&)> OnPaintBkgnd;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool moving() const { return mode_ == LabelMode::scroll || mode_ == LabelMode::marquee; }
    void restartAnimation();
    void lookChanged();
    void pictureChanged();
    const QImage& textStrip() const;
    const QImage& dotsStrip() const;
    QImage paintStrip(const QString& text, bool coloured) const;
    void compose();
    void paintBackground(QPainter& painter);
    void showFullTextHint();
    void hideFullTextHint();

    QString caption_;
    QColor color_{Qt::black}, fontColor_{Qt::white}, shadowColor_{Qt::black};
    QColor color1_{Qt::white}, color2_{Qt::white};
    bool shadow_ = false;
    bool seeThrough_ = false;
    LabelMode mode_ = LabelMode::normal;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool showHint_ = false;

    // Animation: the text's offset and direction, the ticks a marquee still
    // waits, and the drag that holds it.
    int offset_ = 0;
    int direction_ = -1;
    int startWait_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    int pressX_ = 0, pressOffset_ = 0;

    mutable QImage strip_, dots_;  // null when they must be drawn again
    mutable int textWidth_ = -1;
    QImage picture_;
    bool pictureValid_ = false;

    QTimer hintDelay_;
    std::unique_ptr<QLabel> hint_;
};

}  // namespace sv::controls
