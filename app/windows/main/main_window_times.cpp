// TMainWnd's times: the 250 ms timer, the time labels and the seek bar.
// Rules kept here:
// - While a seek is under way (the sequencer's `seeking`) the labels and the
//   bar keep what they show: the stream's position is old until the engine
//   answers, and the bar would jump back.
// - While the bar is dragged, the timer never moves it, and the position
//   label shows the dragged position; the release seeks there.
// - The running count is 64 bits: it never wraps, so the blink keeps its
//   phase however long the program runs.
#include <QTimer>

#include "app/core/sequencer.h"
#include "app/core/stored_settings.h"
#include "app/skin/skin_text.h"
#include "app/windows/main/main_window.h"
#include "app/windows/main/seek_bar.h"
#include "app/windows/main/time_display.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

constexpr int kTimerIntervalMs = 250;
constexpr int kTimesIntervalMs = 500;

QString shown(std::string_view format, std::string_view value) {
    return QString::fromStdString(skin::applySkinFormat(format, value));
}

bool remainingTimeShown() {
    return configBool("remTime", 0) != 0;
}

}  // namespace

void TMainWnd::startTimer() {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &TMainWnd::onTimer);
    timer_->start(kTimerIntervalMs);
    titleTimer_ = new QTimer(this);
    connect(titleTimer_, &QTimer::timeout, this, &TMainWnd::moveTitles);
    runTitleTimerWhenShown();
    showTitleLines();
    showTimes();
}

void TMainWnd::onTimer() {
    runningMs_ += kTimerIntervalMs;
    if (runningMs_ % kTimesIntervalMs == 0) showTimes();
    // The cross-fade and the early open of a gapless join watch the time
    // left at every tick.
    if (session_.hasSequencer()) session_.sequencer().tick();
}

void TMainWnd::showTimes() {
    const bool sequencing = session_.hasSequencer();
    if (sequencing && session_.sequencer().seeking()) return;
    const bool open = session_.streamOpen();
    const PlayTimes times{open,
                          open ? session_.positionMs() : 0,
                          open ? session_.lengthMs() : 0,
                          session_.playWanted(),
                          remainingTimeShown(),
                          runningMs_};
    seekBar_->setMax(times.lengthMs);
    if (!seekBar_->Moving()) {
        seekBar_->setPos(times.positionMs);
        if (sequencing) session_.sequencer().setSliderPosition(seekBar_->Pos());
    }
    total_->setCaption(shown(totalFormat_, totalLabelText(times)));
    const int64_t playlistTime = session_.playlistTimeMs();
    plTotal_->setCaption(shown(plTotalFormat_, playlistTime > 0 ? playlistTimeText(playlistTime)
                                                                : std::string(kNoTimeText)));
    if (seekBar_->Moving()) return;  // the dragged position stays shown
    const std::string position = positionLabelText(times);
    // The blink's empty half stays empty: the skin's format would show.
    pos_->setCaption(position.empty() ? QString() : shown(posFormat_, position));
}

void TMainWnd::toggleRemainingTime() {
    storeBool("remTime", !remainingTimeShown());
    if (seekBar_->Moving())
        seekBarDragged();
    else
        showTimes();
}

void TMainWnd::connectSeekBar() {
    seekBar_->OnChanging = [this](controls::TMySlider&) { seekBarDragged(); };
    // A release or a key: seek there.
    seekBar_->OnChange = [this](controls::TMySlider& bar) {
        if (!session_.hasSequencer()) return;
        session_.sequencer().setSliderPosition(bar.Pos());
        session_.sequencer().seekTo(bar.Pos());
    };
    pos_->OnClick = [this](controls::TSLabel&) { toggleRemainingTime(); };
}

void TMainWnd::seekBarDragged() {
    pos_->setCaption(shown(
        posFormat_, draggedPositionText(seekBar_->Pos(), seekBar_->Max(), remainingTimeShown())));
}

}  // namespace sv::app
