/*
 * Splits the caption into coloured runs and draws them into a cached text strip. compose lays the
 * background, the strip at its offset and the cut marks into a picture, and paintEvent only copies
 * that picture. Setters either drop the strip, dots and width caches through lookChanged or only
 * invalidate the picture through pictureChanged. tick, mouse drags and the tip timer change the
 * offset and the tip.
 */
#include "app/controls/s_label.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cstdlib>
#include <vector>

#include "app/controls/parent_background.h"

namespace sv::controls {

namespace {

// The tip appears 100 ms after the pointer enters and then stays 5 s unless hidden earlier; one
// single-shot timer serves both waits.
constexpr int kHintDelayMs = 100;
constexpr int kHintShownMs = 5000;
// The mark where a short or moving text is cut.
const QString kCutMark = QStringLiteral("...");

struct ColourRun {
    QString text;
    QChar end;  // the control character that ended the run; null at the end
};

// Splits at every character below 32, dropping it and storing it as the run's end. "ab\1cd" gives
// {"ab", 1} and {"cd", null}; an empty caption gives one empty run.
std::vector<ColourRun> colourRuns(const QString& caption) {
    std::vector<ColourRun> runs;
    QString text;
    for (const QChar c : caption) {
        if (c.unicode() < 32) {
            runs.push_back({text, c});
            text.clear();
        } else {
            text += c;
        }
    }
    runs.push_back({text, QChar()});
    return runs;
}

}  // namespace

TSLabel::TSLabel(QWidget* parent) : QWidget(parent) {
    hintDelay_.setSingleShot(true);
    // If the tip is up when the timer fires, its show time is over and it hides; otherwise the
    // enter delay is over and it shows.
    connect(&hintDelay_, &QTimer::timeout, this, [this] {
        if (hint_ && hint_->isVisible())
            hideFullTextHint();
        else
            showFullTextHint();
    });
}

TSLabel::~TSLabel() = default;

QString TSLabel::plainText() const {
    QString text;
    for (const ColourRun& run : colourRuns(caption_)) text += run.text;
    return text;
}

void TSLabel::setCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    hideFullTextHint();
    restartAnimation();
    lookChanged();
}

void TSLabel::restartAnimation() {
    offset_ = 0;
    direction_ = -1;
    // Only a marquee waits before moving, and a scroll label starts at once. Clearing pressed_ and
    // dragging_ ends any drag the user held on the old text.
    startWait_ = mode_ == LabelMode::marquee ? kMarqueeStartWait : 0;
    pressed_ = false;
    dragging_ = false;
}

void TSLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    pictureChanged();
}

void TSLabel::setSeeThrough(bool on) {
    if (on == seeThrough_) return;
    seeThrough_ = on;
    pictureChanged();
}

void TSLabel::setFontColor(const QColor& color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    lookChanged();
}

void TSLabel::setShadow(bool on) {
    if (on == shadow_) return;
    shadow_ = on;
    lookChanged();
}

void TSLabel::setShadowColor(const QColor& color) {
    if (color == shadowColor_) return;
    shadowColor_ = color;
    lookChanged();
}

void TSLabel::setColor1(const QColor& color) {
    if (color == color1_) return;
    color1_ = color;
    lookChanged();
}

void TSLabel::setColor2(const QColor& color) {
    if (color == color2_) return;
    color2_ = color;
    lookChanged();
}

void TSLabel::setMode(LabelMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    restartAnimation();
    pictureChanged();
}

void TSLabel::setAlignment(Qt::Alignment alignment) {
    // Vertical bits are dropped before the comparison; compose always centres the text vertically.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment == alignment_) return;
    alignment_ = alignment;
    pictureChanged();
}

void TSLabel::applyLabelSkin(const LabelSkin& look) {
    setAlignment(look.alignment);
    setFontColor(look.text);
    setColor(look.background);
    setShadow(look.shadow);
    setShadowColor(look.shadowColor);
    setColor1(look.color1);
    setColor2(look.color2);
    if (look.font) setFont(*look.font);
}

// ---- animation -------------------------------------------------------------

bool TSLabel::tick(int step) {
    // A held drag owns the offset, so ticks pause while it lasts.
    if (!moving() || dragging_) return false;
    if (startWait_ > 0) {
        --startWait_;
        return false;
    }
    const int text = textWidth();
    if (mode_ == LabelMode::scroll) {
        // A text that fits stays where it stands: bouncing between two ends
        // that are the same would only make it jitter.
        if (text <= width()) return false;
        // Example: width 100, text 160. The offset walks down from 0 to -60, where the text's
        // right end meets the label's right edge, then back up to 0, turning at each end.
        offset_ += step * direction_;
        if (offset_ <= width() - text) direction_ = 1;
        if (offset_ >= 0) direction_ = -1;
    } else {
        offset_ -= step;
        // Once the text has gone wholly past the left edge it re-enters at the right. For a text
        // 160 wide in a label 100 wide, the offset runs down to -160 and then jumps to 100.
        if (offset_ <= -text) offset_ = width();
    }
    pictureChanged();
    return true;
}

// Sums the runs' advances in the current font, so control characters add nothing. The sum is
// cached in textWidth_ until lookChanged sets it back to -1.
int TSLabel::textWidth() const {
    if (textWidth_ < 0) {
        const QFontMetrics metrics(font());
        int total = 0;
        for (const ColourRun& run : colourRuns(caption_))
            total += metrics.horizontalAdvance(run.text);
        textWidth_ = total;
    }
    return textWidth_;
}

int TSLabel::textLeft() const {
    const int text = textWidth();
    // A scroll text that fits is placed by the alignment like a still label; any other moving
    // label uses the animated offset.
    const bool still = !moving() || (mode_ == LabelMode::scroll && text <= width());
    if (!still) return offset_;
    // The strip is two pixels wider than the text, so x = width − text − 2 puts the strip's right
    // edge on the label's right edge.
    if (alignment_ & Qt::AlignRight) return width() - text - 2;
    if (alignment_ & Qt::AlignHCenter) return (width() - text) / 2;
    return 0;
}

// ---- pictures --------------------------------------------------------------

void TSLabel::lookChanged() {
    strip_ = QImage();
    dots_ = QImage();
    textWidth_ = -1;
    pictureChanged();
}

void TSLabel::pictureChanged() {
    pictureValid_ = false;
    update();
}

// The text at (1, 1) of a picture two pixels wider and higher than it, over
// its shadow when the label has one. `coloured`: the runs take their colours
// (else the whole text is in Color2, as the cut marks are).
QImage TSLabel::paintStrip(const QString& text, bool coloured) const {
    const QFontMetrics metrics(font());
    const std::vector<ColourRun> runs =
        coloured ? colourRuns(text) : std::vector<ColourRun>{{text, QChar(2)}};
    int width = 0;
    for (const ColourRun& run : runs) width += metrics.horizontalAdvance(run.text);
    QImage strip(width + 2, metrics.height() + 2, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setFont(font());
    const auto drawRuns = [&](QPoint origin, const QColor* single) {
        int x = origin.x();
        for (const ColourRun& run : runs) {
            const QColor& colour = single                ? *single
                                   : run.end == QChar(1) ? color1_
                                   : run.end == QChar(2) ? color2_
                                                         : fontColor_;
            painter.setPen(colour);
            painter.drawText(x, origin.y() + metrics.ascent(), run.text);
            x += metrics.horizontalAdvance(run.text);
        }
    };
    // The shadow is the text drawn four times, one pixel left, right, above and below (1, 1), in
    // the shadow colour, before the text covers the middle.
    if (shadow_)
        for (const QPoint offset : {QPoint(0, 1), QPoint(2, 1), QPoint(1, 0), QPoint(1, 2)})
            drawRuns(offset, &shadowColor_);
    drawRuns(QPoint(1, 1), nullptr);
    return strip;
}

const QImage& TSLabel::textStrip() const {
    if (strip_.isNull()) strip_ = paintStrip(caption_, true);
    return strip_;
}

const QImage& TSLabel::dotsStrip() const {
    if (dots_.isNull()) dots_ = paintStrip(kCutMark, false);
    return dots_;
}

void TSLabel::paintBackground(QPainter& painter) {
    if (OnPaintBkgnd) {
        OnPaintBkgnd(*this, painter);
        return;
    }
    // The fill is used when the label is not see-through or when paintParentBackground returns
    // false.
    if (!seeThrough_ || !paintParentBackground(*this, painter)) painter.fillRect(rect(), color_);
}

void TSLabel::compose() {
    if (picture_.size() != size()) picture_ = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&picture_);
    paintBackground(painter);
    const QImage& strip = textStrip();
    const int x = textLeft();
    // Vertical centring: a 20-pixel label with an 18-pixel strip puts the strip at y = 1.
    const int y = (height() - strip.height()) / 2;
    if (mode_ == LabelMode::normal) {
        painter.drawImage(x, y, strip);
        return;
    }
    // Where the text is cut, "..." stands at the edge and the text stops
    // two pixels short of it.
    const QImage& dots = dotsStrip();
    const int dotsWidth = dots.width() - 2;
    const bool cutLeft = x < 0;
    const bool cutRight = x + textWidth() > width();
    const int clipLeft = cutLeft ? dotsWidth + 2 : 0;
    const int clipRight = cutRight ? width() - dotsWidth - 2 : width();
    // When the marks leave no room between the clips, the text is not drawn and only the dots
    // show.
    if (clipRight > clipLeft) {
        painter.setClipRect(clipLeft, 0, clipRight - clipLeft, height());
        painter.drawImage(x, y, strip);
        painter.setClipping(false);
    }
    if (cutLeft) painter.drawImage(0, y, dots);
    if (cutRight) painter.drawImage(width() - dots.width(), y, dots);
}

void TSLabel::paintEvent(QPaintEvent* /*event*/) {
    if (!pictureValid_) {
        compose();
        pictureValid_ = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void TSLabel::resizeEvent(QResizeEvent* /*event*/) {
    // A new height moves the text's baseline; a new width its ends.
    lookChanged();
}

void TSLabel::moveEvent(QMoveEvent* /*event*/) {
    // The parent's background under the label is another one now.
    pictureChanged();
}

void TSLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) lookChanged();
    QWidget::changeEvent(event);
}

// ---- mouse -----------------------------------------------------------------

void TSLabel::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) OnMouseDown(*this, *event);
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    // The press position and the text's start are stored so that a drag moves the text by the
    // pointer's distance from here.
    pressX_ = qRound(event->position().x());
    pressOffset_ = textLeft();
}

void TSLabel::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) OnMouseMove(*this, *event);
    // Only a text that moves by itself can be dragged along.
    if (!pressed_ || !moving() || (mode_ == LabelMode::scroll && fits())) return;
    const int distance = qRound(event->position().x()) - pressX_;
    // A move of at most kDragThreshold (3) pixels leaves the press a click; once the drag has
    // begun, every move counts.
    if (!dragging_ && std::abs(distance) <= kDragThreshold) return;
    if (!dragging_) hideFullTextHint();
    dragging_ = true;
    offset_ = pressOffset_ + distance;
    // A drag cancels a marquee's start wait, so the text moves on from where the drag left it.
    startWait_ = 0;
    pictureChanged();
}

void TSLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) OnMouseUp(*this, *event);
    if (event->button() != Qt::LeftButton) return;
    // A click needs the release inside the label with no drag in between; both flags are cleared
    // before OnClick runs.
    const bool click = pressed_ && !dragging_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    dragging_ = false;
    if (click && OnClick) OnClick(*this);
}

// ---- the whole text as a tip -----------------------------------------------

void TSLabel::enterEvent(QEnterEvent* event) {
    if (mode_ == LabelMode::shortText && showHint_ && !fits()) hintDelay_.start(kHintDelayMs);
    QWidget::enterEvent(event);
}

void TSLabel::leaveEvent(QEvent* event) {
    hideFullTextHint();
    QWidget::leaveEvent(event);
}

void TSLabel::showFullTextHint() {
    if (!hint_) {
        // Created on first use as a parentless tool-tip window and reused afterwards; the
        // unique_ptr deletes it with the label.
        hint_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
        hint_->setPalette(QToolTip::palette());
        hint_->setFont(font());
        hint_->setMargin(1);
        hint_->setTextFormat(Qt::PlainText);
    }
    hint_->setText(plainText());
    hint_->adjustSize();
    // Over the label, just up and to the left of it, so the text seems to
    // unfold where it stands.
    hint_->move(mapToGlobal(QPoint(-2, -2)));
    hint_->show();
    hintDelay_.start(kHintShownMs);
}

void TSLabel::hideFullTextHint() {
    hintDelay_.stop();
    if (hint_) hint_->hide();
}

}  // namespace sv::controls
