// What the svdsp tests share: a fake decoder thread that answers a stream's
// data requests the way the decoder host does, a WAV reader, and a fixture
// that sends the output to a fast WAV sink in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/shared_field.h"
#include "svdsp/internal.h"
#include "tests/support/temp_dir.h"

namespace sv::dsp::test {

using namespace std::chrono_literals;

// A deadlock guard, not a measurement: far beyond anything the tests need.
constexpr auto kPatience = 20s;

// Integer samples of `format`, frame by frame; `frames` < 0 never ends.
struct PcmSource {
    Format format;
    int64_t frames = -1;
    std::function<int32_t(int64_t frame, int channel)> value;
};

inline PcmSource constantSource(Format format, int64_t frames, int32_t value) {
    return {format, frames, [value](int64_t, int) { return value; }};
}

inline PcmSource sineSource(Format format, int64_t frames, double hz, double amplitude) {
    return {format, frames, [=](int64_t frame, int channel) {
                const double full = std::ldexp(1.0, format.bits - 1) - 1;
                const double phase = 2 * M_PI * hz * frame / format.rate + channel * 0.5;
                return static_cast<int32_t>(std::lround(amplitude * full * std::sin(phase)));
            }};
}

inline void putSample(std::byte* p, int bits, int32_t value) {
    if (bits == 8) value += 128;
    for (int i = 0; i < bits / 8; ++i) p[i] = static_cast<std::byte>(value >> (8 * i) & 0xff);
}

// Answers the stream's requests on its own thread like the decoder host:
// while playing it supplies the source (0 bytes at its end); a request that
// finds playedOut set while playing is the end being noticed.
class FakeDecoder {
  public:
    FakeDecoder(outStreamRec* record, PcmSource source)
        : record_(record), source_(std::move(source)), thread_([this] { loop(); }) {}
    ~FakeDecoder() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        stop_.set();
        thread_.join();
    }

    // The decoder host handles commands and requests on one thread; here a
    // command's library calls run under the lock that answering takes.
    // Playing again with a new source, as after a seek:
    void play(PcmSource source, const std::function<void()>& libraryCalls = {}) {
        std::lock_guard lock(mutex_);
        source_ = std::move(source);
        produced_ = 0;
        playing_ = true;
        ended_ = false;
        if (libraryCalls) libraryCalls();
    }
    void stop(const std::function<void()>& libraryCalls = {}) {
        std::lock_guard lock(mutex_);
        playing_ = false;
        if (libraryCalls) libraryCalls();
    }
    // Leaves requests unanswered once `frames` frames have been supplied.
    void holdAfter(int64_t frames) {
        std::lock_guard lock(mutex_);
        holdAfter_ = frames;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            holdAfter_ = -1;
        }
        changed_.notify_all();
    }
    bool waitHeld() {
        return waitFor([this] { return held_; });
    }
    // Until the end has been noticed `times` times since the decoder started.
    bool waitEndNoticed(int times = 1) {
        return waitFor([this, times] { return endsNoticed_ >= times; });
    }
    int endsNoticed() {
        std::lock_guard lock(mutex_);
        return endsNoticed_;
    }
    int64_t produced() {
        std::lock_guard lock(mutex_);
        return produced_;
    }

  private:
    template <typename Predicate>
    bool waitFor(Predicate predicate) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, predicate);
    }

    void loop() {
        const Event& request = *static_cast<Event*>(record_->dataRequest);
        const std::array<Event, 2> events{request, stop_};
        while (waitForEvents(events, kWaitForever) == 0)
            if (!answer()) return;
    }

    // False when the test ends while a request is held.
    bool answer() {
        std::unique_lock lock(mutex_);
        if (playing_ && loadShared(record_->playedOut)) {
            playing_ = false;
            ++endsNoticed_;
            changed_.notify_all();
        }
        if (holdAfter_ >= 0 && produced_ >= holdAfter_) {
            held_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return quit_ || holdAfter_ < 0; });
            held_ = false;
            if (quit_) return false;
        }
        const Format f = source_.format;
        int64_t frames = playing_ && !ended_ ? record_->bytes / f.frameBytes() : 0;
        if (source_.frames >= 0) frames = std::min(frames, source_.frames - produced_);
        if (holdAfter_ >= 0) frames = std::min(frames, holdAfter_ - produced_);
        auto* out = static_cast<std::byte*>(record_->buffer);
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < f.channels; ++c)
                putSample(out + (i * f.channels + c) * (f.bits / 8), f.bits,
                          source_.value(produced_ + i, c));
        produced_ += std::max<int64_t>(frames, 0);
        if (frames <= 0 && playing_) ended_ = true;
        record_->bytes = static_cast<int32_t>(std::max<int64_t>(frames, 0) * f.frameBytes());
        record_->sampleRate = f.rate;
        record_->channels = f.channels;
        record_->bits = f.bits;
        // Answered under the lock, so a command never falls between the
        // answer and its signal (the decoder host does both on one thread).
        static_cast<Event*>(record_->dataReady)->set();
        return true;
    }

    outStreamRec* record_;
    PcmSource source_;
    Event stop_{Event::Reset::Manual};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool playing_ = true;
    bool ended_ = false;
    bool quit_ = false;
    bool held_ = false;
    int64_t holdAfter_ = -1;
    int64_t produced_ = 0;
    int endsNoticed_ = 0;
    std::thread thread_;
};

struct Wav {
    Format format;
    std::vector<int32_t> samples;  // interleaved, signed (8-bit made signed)
    size_t frames() const { return samples.size() / static_cast<size_t>(format.channels); }
    int32_t at(size_t frame, int channel = 0) const {
        return samples[frame * static_cast<size_t>(format.channels) + static_cast<size_t>(channel)];
    }
};

inline Wav readWav(const std::string& path) {
    const std::string bytes = sv::test::readFile(path);
    Wav wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return wav;
    const auto u = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        return v;
    };
    wav.format = {static_cast<int>(u(24, 4)), static_cast<int>(u(22, 2)),
                  static_cast<int>(u(34, 2))};
    const size_t width = static_cast<size_t>(wav.format.bits / 8);
    const size_t size = std::min<size_t>(u(40, 4), bytes.size() - 44);
    for (size_t at = 44; at + width <= 44 + size; at += width) {
        int32_t v = static_cast<int32_t>(u(at, static_cast<int>(width)) << (32 - 8 * width)) >>
                    (32 - 8 * width);
        if (wav.format.bits == 8) v = static_cast<int32_t>(u(at, 1)) - 128;
        wav.samples.push_back(v);
    }
    return wav;
}

inline dspDataRec flatEqualizer(bool enabled) {
    dspDataRec data = defaultEqualizer(4096);
    data.enabled = enabled ? -1 : 0;
    return data;
}

// Output to a fast WAV sink in a temporary folder, default parameters, the
// equaliser off; finish() shuts the output down and reads the file.
class WavOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Output::instance().free();
        Output::instance().setSinkOverride("wav:" + wavPath() + ",fast");
        const outParamsRec defaults = defaultParams();
        outSetParams(&defaults);
        const dspDataRec off = flatEqualizer(false);
        outSetEqualizer(&off);
    }
    void TearDown() override {
        Output::instance().holdMixing(false);
        Output::instance().free();
        Output::instance().setSinkOverride(std::nullopt);
    }
    std::string wavPath() const { return dir_.file("out.wav"); }
    void setFormat(Format format) {
        outParamsRec params = defaultParams();
        params.sampleRate = format.rate;
        params.channels = format.channels;
        params.bits = format.bits;
        outSetParams(&params);
    }
    Wav finish() {
        Output::instance().free();
        return readWav(wavPath());
    }
    // A new stream with a decoder thread playing `source`, started with a fade.
    int start(std::unique_ptr<FakeDecoder>& decoder, PcmSource source, int fadeMs = 0,
              int mode = 0) {
        outStreamRec* record = nullptr;
        const int id = outNewStream(&record);
        EXPECT_GE(id, 0);
        if (id < 0) return id;
        decoder = std::make_unique<FakeDecoder>(record, std::move(source));
        outClear(id);
        outFadeIn(id, fadeMs, mode);
        return id;
    }

    sv::test::TempDir dir_;
};

}  // namespace sv::dsp::test
