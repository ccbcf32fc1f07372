// The output thread: services the streams' handshakes, decides when to mix,
// mixes one period, then runs the equaliser, the limiter, the sink and the
// visualisation feed outside the lock. It never waits on one decoder alone:
// every wait is on the wake event and the answers still expected, with a
// time-out from the sink, so a stream closed or stuck while the device waits
// holds nothing up. When no stream plays it sleeps until woken; after a
// second of that the sink rests too, so a stopped player wakes no thread. The
// second covers the step from one track to the next.
#include <algorithm>
#include <climits>
#include <optional>

#include "svdsp/sink.h"

namespace sv::dsp {

namespace {

// A starved stream may hold back the first block of a play this long.
constexpr auto kPrimeLimit = std::chrono::milliseconds(200);
// Idle this long, the sink rests.
constexpr auto kRestAfter = std::chrono::milliseconds(1000);

std::chrono::milliseconds framesToWait(size_t frames, int rate) {
    const auto ms = (static_cast<int64_t>(frames) * 1000 + rate - 1) / rate;
    return std::chrono::milliseconds(std::max<int64_t>(ms, 1));
}

}  // namespace

struct Output::Decision {
    bool mix = false;
    std::chrono::milliseconds timeout = kWaitForever;
    bool idle = false;    // no stream plays
    bool goIdle = false;  // and one did until now
};

Output::Decision Output::decideLocked(Sink& sink, size_t period, int rate) {
    Decision wait;
    if (held_) return wait;
    const bool running =
        std::any_of(streams_.begin(), streams_.end(),
                    [](const auto& s) REQUIRES(outputMutex) { return s && s->started(); });
    if (!running) {
        starvedSince_.reset();
        wait.idle = true;
        wait.goIdle = !idle_;
        idle_ = true;
        return wait;
    }
    idle_ = false;
    if (const size_t writable = sink.writableFrames(); writable < period) {
        wait.timeout = framesToWait(period - writable, rate);
        return wait;
    }
    const bool starved = joinStarvedLocked(period) ||
                         std::any_of(streams_.begin(), streams_.end(),
                                     [period](const auto& s)
                                         REQUIRES(outputMutex) { return s && s->starved(period); });
    if (!starved) {
        starvedSince_.reset();
        return {.mix = true};
    }
    if (!sink.paced()) return wait;  // as fast as the streams deliver, and no faster
    // A paced sink waits for late data while it still has more than a block
    // to play, then mixes what there is; with nothing queued (a play just
    // starting) it waits briefly for the first data.
    const size_t buffered = sink.bufferedFrames();
    if (buffered > period) {
        wait.timeout = framesToWait(buffered - period, rate);
        return wait;
    }
    if (buffered > 0) return {.mix = true};
    const auto now = Clock::now();
    if (!starvedSince_) starvedSince_ = now;
    if (now - *starvedSince_ < kPrimeLimit) {
        wait.timeout =
            std::chrono::ceil<std::chrono::milliseconds>(kPrimeLimit - (now - *starvedSince_));
        return wait;
    }
    return {.mix = true};
}

size_t Output::mixLocked(std::span<double> bus, size_t period, bool paced) {
    std::fill(bus.begin(), bus.end(), 0.0);
    size_t longest = 0;
    // Where a stream's data ended in this period: a stream waiting for it
    // starts at that frame.
    std::array<std::optional<size_t>, kMaxStreams> endedAt;
    for (size_t i = 0; i < streams_.size(); ++i) {
        Stream* stream = streams_[i].get();
        if (!stream || !stream->started()) continue;
        const size_t done = stream->mixInto(bus, period);
        longest = std::max(longest, done);
        if (!stream->started() && stream->playedToEnd()) endedAt[i] = done;
    }
    longest = std::max(longest, mixJoinsLocked(bus, period, endedAt));
    // A paced sink plays on in real time; the fast WAV sink gets what was played.
    return paced ? period : longest;
}

void Output::run(Sink& sink, Format format) {
    const size_t period = periodFrames(format.rate);
    const auto channels = static_cast<size_t>(format.channels);
    std::vector<double> bus(period * channels);
    EqProcessor equalizer;
    uint64_t eqGeneration = 0;
    Limiter limiter;
    limiter.setRate(format.rate);
    VisFeed vis;
    int visFrame = 0;
    int priority = INT_MIN;
    std::vector<Event> waitOn;
    std::optional<Clock::time_point> restAt;
    for (;;) {
        Decision decision;
        size_t frames = 0;
        {
            MutexLock lock(outputMutex);
            if (stopping_) break;
            if (params_.priority != priority) setThreadPriority(priority = params_.priority);
            if (params_.visFrame != visFrame) vis.configure(format, visFrame = params_.visFrame);
            for (auto& stream : streams_)
                if (stream) stream->service();
            startJoinsLocked();  // a stream whose data ended between two periods
            decision = decideLocked(sink, period, format.rate);
            if (decision.mix) {
                frames = mixLocked(bus, period, sink.paced());
            } else {
                waitOn.assign(1, wake_);
                for (auto& stream : streams_)
                    if (stream && stream->requestOutstanding())
                        waitOn.push_back(stream->readyEvent());
            }
        }
        if (decision.mix) {
            if (const uint64_t g = equalizerSettings().generation(); g != eqGeneration) {
                eqGeneration = g;
                equalizer.setDesign(designEqualizer(equalizerSettings().get(), format.rate),
                                    format.channels);
            }
            const std::span<double> block(bus.data(), frames * channels);
            equalizer.process(block);
            limiter.process(block, format.channels);
            if (frames > 0) {
                sink.write(block);
                vis.push(block);
            }
            continue;
        }
        if (!decision.idle) {
            restAt.reset();
        } else if (decision.goIdle) {
            sink.pause();
            vis.pushSilence();
            restAt = Clock::now() + kRestAfter;
        }
        if (restAt) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*restAt - Clock::now());
            if (left.count() <= 0) {
                sink.rest();
                restAt.reset();
            } else {
                decision.timeout =
                    decision.timeout == kWaitForever ? left : std::min(decision.timeout, left);
            }
        }
        waitForEvents(waitOn, decision.timeout);
    }
}

}  // namespace sv::dsp
