#include "app/windows/main/seek_bar.h"

#include <QPaintEvent>
#include <QPainter>

#include "app/skin/skin_paint.h"

namespace sv::app {

namespace {

constexpr int kKeyStepMs = 5000;

}  // namespace

SeekBar::SeekBar(controls::TBaseSkinWindow& window) : TMySlider(&window), window_(window) {
    setObjectName("tb");
    setNoThumb(true);
    setNoBkgnd(true);
    setMarkStep(0);
    setKeyStep(kKeyStepMs);
    setMax(0);
    // Only a stream that can be sought enables it; a disabled bar passes
    // its clicks to the window, which moves by them.
    setEnabled(false);
}

int SeekBar::filledWidth() const {
    return Max() > Min() ? positionToPixel(Pos()) : 0;
}

void SeekBar::paintEvent(QPaintEvent* event) {
    const std::shared_ptr<skin::TSkin>& skin = window_.skin();
    const skin::TSkinCtl* bar = skin ? skin->controlByAction("tb") : nullptr;
    const int filled = filledWidth();
    if (!bar || filled <= 0) return;
    skin::TSkinCtl pressed = *bar;
    pressed.state = skin::SkinState::down;
    QPainter painter(this);
    painter.setClipRect(QRect(0, 0, filled, height()) & event->rect());
    // The control painted where it lies in the window, seen from here.
    painter.translate(-pos());
    skin::paintControl(painter, *skin, pressed, window_.layoutRect(),
                       QRect(pos(), QSize(filled, height())));
}

}  // namespace sv::app
