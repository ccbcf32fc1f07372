/*
 * Draws and drives a push or on/off button. The fields over_, pressedWith_ and down_ feed frame(),
 * and paintEvent uses that value to pick the picture frame and to shift the content when sunk.
 * Mouse release, Space, Enter and the form-level Enter and Esc keys all go through Click(). An
 * event filter on the top-level form sees keys pressed anywhere in it. Focus and Default changes
 * repaint every button of the form, because the button that draws the default frame may change.
 */
#include "app/controls/my_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "app/controls/control_colors.h"
#include "app/controls/control_pictures.h"
#include "app/controls/skin_window.h"

namespace sv::controls {

namespace {

constexpr int kFrameStride = 40;
constexpr int kCap = 10;
constexpr int kMiddle = 20;

// The keypad modifier is not in the mask, so keypad Enter still counts as a plain key.
bool withoutShiftKeys(const QKeyEvent& event) {
    return !(event.modifiers() &
             (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

TMyButton::TMyButton(QWidget* parent) : TKeybBkgndCtl(parent) {
    resize(sizeHint());
    // Hot follows the pointer also between enter and leave events.
    setMouseTracking(true);
    // Without a parent, window() is the button itself and nothing is watched yet; showEvent tries
    // again.
    watchForm();
}

void TMyButton::setKind(TButtonKind value) {
    kind_ = value;
    update();
}

void TMyButton::setDown(bool value) {
    if (value == down_) return;
    down_ = value;
    // Mates are released with setDown(false), which does not reach this loop again, because only
    // going down releases others.
    if (down_ && kind_ == TButtonKind::bkOnOff && groupIndex_ != 0 && parentWidget()) {
        for (TMyButton* mate : parentWidget()->findChildren<TMyButton*>(Qt::FindDirectChildrenOnly))
            if (mate != this && mate->kind_ == TButtonKind::bkOnOff &&
                mate->groupIndex_ == groupIndex_)
                mate->setDown(false);
    }
    update();
}

void TMyButton::setDefault(bool value) {
    default_ = value;
    // Marking one button Default can change which button draws the default frame, so the whole
    // form is repainted.
    updateFormButtons();
}

void TMyButton::setImages(std::shared_ptr<const TImageList> images) {
    images_ = std::move(images);
    update();
}

void TMyButton::setImageIndex(int value) {
    imageIndex_ = value;
    update();
}

void TMyButton::setCaption(const QString& value) {
    caption_ = value;
    update();
}

bool TMyButton::isActiveDefault() const {
    // If any TMyButton has the form's focus, only that one is the active default. With the focus
    // elsewhere or nowhere, the Default flag decides.
    if (qobject_cast<const TMyButton*>(window()->focusWidget()))
        return window()->focusWidget() == this;
    return default_;
}

int TMyButton::frame() const {
    // A press with the pointer over the button gives 1 + 2 = 3. The same press dragged off gives
    // 0. A down on/off button with the pointer away gives 1.
    const bool sunk =
        (pressedWith_ != Qt::NoButton && over_) || (kind_ == TButtonKind::bkOnOff && down_);
    return (sunk ? 1 : 0) + (over_ ? 2 : 0);
}

void TMyButton::Click() {
    // The toggle and the modal result come first, so OnClick already sees the new Down state.
    if (kind_ == TButtonKind::bkOnOff) setDown(!down_);
    if (modalResult_ != 0)
        if (auto* form = qobject_cast<TSkinWindow*>(window())) form->setModalResult(modalResult_);
    if (OnClick) OnClick(*this);
}

// ---- the form's keys ---------------------------------------------------------

void TMyButton::watchForm() {
    QWidget* form = window();
    if (form == this || form == watchedForm_) return;
    // The old filter is removed first, so a reparented button stops answering its old form's keys.
    if (watchedForm_) watchedForm_->removeEventFilter(this);
    watchedForm_ = form;
    form->installEventFilter(this);
}

void TMyButton::showEvent(QShowEvent* event) {
    // Reparenting after construction moves the button to another form.
    watchForm();
    TKeybBkgndCtl::showEvent(event);
}

bool TMyButton::eventFilter(QObject* watched, QEvent* event) {
    // Returning false passes every other event on to the form.
    if (watched != watchedForm_ || event->type() != QEvent::KeyPress || !isVisible() ||
        !isEnabled())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!withoutShiftKeys(key)) return false;
    // Returning true consumes the key, so the form does not act on it as well.
    if ((isEnter(key.key()) && isActiveDefault()) || (key.key() == Qt::Key_Escape && cancel_)) {
        Click();
        return true;
    }
    return false;
}

void TMyButton::keyPressEvent(QKeyEvent* event) {
    // Enter clicks on press; Space clicks on release.
    if (isEnter(event->key())) {
        Click();
        return;
    }
    // Space clicks when released.
    if (event->key() == Qt::Key_Space) return;
    TKeybBkgndCtl::keyPressEvent(event);
}

void TMyButton::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeated releases are ignored, so holding Space down clicks once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        Click();
        return;
    }
    TKeybBkgndCtl::keyReleaseEvent(event);
}

void TMyButton::updateFormButtons() const {
    // findChildren searches recursively; the window itself is repainted too when it is a
    // TMyButton.
    for (TMyButton* button : window()->findChildren<TMyButton*>()) button->update();
    if (auto* self = qobject_cast<TMyButton*>(window())) self->update();
}

void TMyButton::focusInEvent(QFocusEvent* event) {
    TKeybBkgndCtl::focusInEvent(event);
    updateFormButtons();
}

void TMyButton::focusOutEvent(QFocusEvent* event) {
    TKeybBkgndCtl::focusOutEvent(event);
    updateFormButtons();
}

// ---- mouse -----------------------------------------------------------------

void TMyButton::setOver(bool over) {
    if (over == over_) return;
    over_ = over;
    update();
}

void TMyButton::enterEvent(QEnterEvent*) {
    setOver(true);
}

void TMyButton::leaveEvent(QEvent*) {
    setOver(false);
}

void TMyButton::mousePressEvent(QMouseEvent* event) {
    // A second mouse button pressed during a press is ignored. Only the release of the first
    // button ends the press.
    if (pressedWith_ != Qt::NoButton) return;
    pressedWith_ = event->button();
    setOver(rect().contains(event->position().toPoint()));
    update();
}

void TMyButton::mouseMoveEvent(QMouseEvent* event) {
    setOver(rect().contains(event->position().toPoint()));
}

void TMyButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != pressedWith_) return;
    pressedWith_ = Qt::NoButton;
    const bool over = rect().contains(event->position().toPoint());
    setOver(over);
    update();
    // Dragging off the button before releasing cancels the click.
    if (over) Click();
}

// ---- painting ----------------------------------------------------------------

void TMyButton::paintFace(QPainter& painter, int shown) const {
    const QPixmap& picture = controlPictures().button;
    // Without the picture, the style's bevel is drawn; bit 1 of shown selects sunken and bit 2
    // selects mouse-over.
    if (picture.isNull()) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= (shown & 1) ? QStyle::State_Sunken : QStyle::State_Raised;
        if (shown & 2) option.state |= QStyle::State_MouseOver;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        return;
    }
    const int h = height(), ph = picture.height();
    const int left = kFrameStride * shown;
    painter.drawPixmap(QRect(0, 0, kCap, h), picture, QRect(left, 0, kCap, ph));
    // For width 75, the middle pieces start at x = 10, 30 and 50, and the last one is min(20, 75 -
    // 10 - 50) = 15 pixels wide. Each piece is stretched from the picture's height to the
    // button's.
    for (int x = kCap; x < width() - kCap; x += kMiddle) {
        const int piece = std::min(kMiddle, width() - kCap - x);
        painter.drawPixmap(QRect(x, 0, piece, h), picture, QRect(left + kCap, 0, piece, ph));
    }
    // The right cap is the last 10 pixels of the frame's quarter of the picture. For a 160-pixel
    // picture and frame 1, it starts at 40 + 40 - 10 = 70.
    const int rightCap = left + picture.width() / 4 - kCap;
    painter.drawPixmap(QRect(width() - kCap, 0, kCap, h), picture, QRect(rightCap, 0, kCap, ph));
}

void TMyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int shown = frame();
    paintFace(painter, shown);

    // Sunk frames (1 and 3) move the image and caption one pixel right and down.
    const int shift = (shown == 1 || shown == 3) ? 1 : 0;
    const QRect content = rect().translated(shift, shift);
    const QPixmap* image =
        images_ && images_->has(imageIndex_) ? &images_->images[size_t(imageIndex_)] : nullptr;
    const QColor ink = !isEnabled()                        ? kDimColor
                       : controlPictures().button.isNull() ? palette().color(QPalette::ButtonText)
                                                           : kFaceTextColor;
    painter.setPen(ink);
    painter.setFont(font());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    if (image && !caption_.isEmpty()) {
        painter.drawPixmap(content.left() + 8, content.top() + (height() - image->height()) / 2,
                           *image);
        // The caption starts 12 pixels past the image's width, which leaves a 4-pixel gap after
        // the image drawn at 8.
        painter.drawText(content.adjusted(image->width() + 12, 0, 0, 0), flags | Qt::AlignLeft,
                         caption_);
    } else if (image) {
        painter.drawPixmap(content.left() + (width() - image->width()) / 2,
                           content.top() + (height() - image->height()) / 2, *image);
    } else {
        painter.drawText(content, flags | Qt::AlignHCenter, caption_);
    }
    if (isActiveDefault()) {
        painter.setPen(kDimColor);
        painter.setBrush(Qt::NoBrush);
        // The active default gets a dim rectangle inset 3 pixels from the edges.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

}  // namespace sv::controls
