// The visualisation feed: after every block the output thread hands the last
// visFrame frames it played (16-bit, as prepareVis takes them) to the hook the
// engine set with outSetVisProc. The hook runs under its own mutex, so that
// removing it waits for a call in progress and never races with one.
#include <algorithm>

#include "platform/immortal.h"
#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

struct VisHook {
    Mutex mutex;
    outVisProc proc GUARDED_BY(mutex) = nullptr;
    void* visData GUARDED_BY(mutex) = nullptr;
};

VisHook& visHook() {
    static Immortal<VisHook> hook;  // the output thread calls through it
    return *hook;
}

}  // namespace

void prepareVisHook() {
    visHook();
}

void setVisProc(outVisProc proc, void* visData) {
    VisHook& hook = visHook();
    MutexLock lock(hook.mutex);
    hook.proc = proc;
    hook.visData = visData;
}

void VisFeed::configure(Format format, int frameSamples) {
    format_ = format;
    frameSamples_ = static_cast<size_t>(frameSamples);
    history_.assign(frameSamples_ * static_cast<size_t>(format.channels), 0);
}

void VisFeed::push(std::span<const double> samples) {
    if (history_.empty()) return;
    const size_t keep = history_.size();
    if (samples.size() >= keep) {
        std::transform(samples.end() - static_cast<ptrdiff_t>(keep), samples.end(),
                       history_.begin(), toInt16);
    } else {
        std::move(history_.begin() + static_cast<ptrdiff_t>(samples.size()), history_.end(),
                  history_.begin());
        std::transform(samples.begin(), samples.end(),
                       history_.end() - static_cast<ptrdiff_t>(samples.size()), toInt16);
    }
    deliver();
}

void VisFeed::pushSilence() {
    std::fill(history_.begin(), history_.end(), 0);
    deliver();
}

void VisFeed::deliver() {
    VisHook& hook = visHook();
    MutexLock lock(hook.mutex);
    if (!hook.proc) return;
    hook.proc(format_.rate, 16, format_.channels, history_.data(),
              static_cast<int32_t>(frameSamples_), hook.visData);
}

}  // namespace sv::dsp
