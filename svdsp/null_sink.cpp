// The null sink: plays nothing, in real time, so that streams, fades and
// played-out notices behave as with a device on a machine without sound.
// Also the clock that paces the real-time WAV sink.
#include "svdsp/sink.h"

namespace sv::dsp {

int64_t PaceClock::playedFrames() {
    if (!start_) return written_;
    const auto elapsed = Clock::now() - *start_;
    const auto played =
        std::chrono::duration_cast<std::chrono::duration<double>>(elapsed).count() * rate_;
    if (played > static_cast<double>(written_)) {
        // Ran dry: what was missed is gone; a debt would only make a burst later.
        *start_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(double(written_) / rate_));
        return written_;
    }
    return static_cast<int64_t>(played);
}

size_t PaceClock::buffered() {
    return static_cast<size_t>(written_ - playedFrames());
}

size_t PaceClock::writable() {
    const size_t queued = buffered();
    return queued >= latency_ ? 0 : latency_ - queued;
}

void PaceClock::wrote(size_t frames) {
    if (!start_) {
        start_ = Clock::now();
        written_ = 0;
    }
    written_ += static_cast<int64_t>(frames);
}

namespace {

class NullSink final : public Sink {
  public:
    NullSink(Format format, size_t latencyFrames)
        : channels_(static_cast<size_t>(format.channels)), clock_(format.rate, latencyFrames) {}
    size_t writableFrames() override { return clock_.writable(); }
    size_t bufferedFrames() override { return clock_.buffered(); }
    void write(std::span<const double> samples) override {
        clock_.wrote(samples.size() / channels_);
    }
    void pause() override { clock_.pause(); }

  private:
    size_t channels_;
    PaceClock clock_;
};

}  // namespace

std::unique_ptr<Sink> makeNullSink(Format format, size_t latencyFrames) {
    return std::make_unique<NullSink>(format, latencyFrames);
}

}  // namespace sv::dsp
