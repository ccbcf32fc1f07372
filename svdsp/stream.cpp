// A stream and its pull handshake. The output thread asks (bytes wanted, then
// dataRequest) and takes the answer once dataReady is set; one request at a
// time, so the decoder owns the buffer from request to answer and the output
// thread owns it otherwise. dataReady is manual-reset and is reset only under
// the output's mutex, where outClear can tell an answer given before the
// clear (stale, dropped) from one still to come (fresh, kept).
// Rules kept: a 0-byte answer ends the data; once the rest is played, or a
// fade-out has ended, playedOut is set and one more request is raised, so the
// decoder thread notices the end even though it only looks when asked.
// A stream waiting to join another (outStartAfter) asks and queues like a
// playing one but mixes nothing until the output joins it; its frame counter
// counts only what is mixed.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/shared_field.h"
#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

// The buffer never moves: a decoder may be writing into it while the output
// is reopened with another format. Requests are cut to fit.
constexpr size_t kBufferBytes = 256 * 1024;
constexpr size_t kPeriodsQueued = 16;

// Frames faded at a time: the gains come from the envelope a run at a time,
// so that the adding loops have no call in them.
constexpr size_t kGainRun = 256;

void addSamples(std::span<double> bus, const double* source) {
    for (size_t i = 0; i < bus.size(); ++i) bus[i] += source[i];
}

void addFaded(std::span<double> bus, const double* source, std::span<const double> gains,
              size_t channels) {
    for (size_t f = 0; f < gains.size(); ++f)
        for (size_t c = 0; c < channels; ++c)
            bus[f * channels + c] += source[f * channels + c] * gains[f];
}

}  // namespace

Stream::Stream(Format output, int periodFrames) : buffer_(kBufferBytes) {
    record_.dataRequest = &request_;
    record_.dataReady = &ready_;
    record_.buffer = buffer_.data();
    setFormat(output, periodFrames);
}

void Stream::setFormat(Format output, int periodFrames) {
    output_ = output;
    periodFrames_ = periodFrames;
    targetFrames_ = kPeriodsQueued * static_cast<size_t>(periodFrames);
    queued_.clear();
    readPos_ = 0;
    converter_.reset();
    record_.sampleRate = output.rate;
    record_.channels = output.channels;
    record_.bits = output.bits;
}

size_t Stream::bufferedFrames() const {
    return (queued_.size() - readPos_) / static_cast<size_t>(output_.channels);
}

bool Stream::starved(size_t frames) const {
    return started_ && !ended_ && bufferedFrames() < frames;
}

bool Stream::endsWithin(size_t frames) const {
    return started_ && ended_ && bufferedFrames() <= frames;
}

bool Stream::holds(size_t frames) const {
    return ended_ || bufferedFrames() >= frames;
}

void Stream::request(int32_t bytes) {
    record_.bytes = bytes;
    asked_ = bytes;
    outstanding_ = true;
    request_.set();
}

void Stream::service() {
    if (outstanding_ && ready_.isSet()) takeAnswer();
    if (outstanding_) return;
    const auto frameBytes = static_cast<size_t>(output_.frameBytes());
    if (notifyPending_) {
        notifyPending_ = false;
        request(
            static_cast<int32_t>(std::min(buffer_.size() / frameBytes, size_t{1024}) * frameBytes));
        return;
    }
    if (!(started_ || waiting_) || ended_) return;
    // Asked again once half the queue is played: the decoder then answers
    // many periods at a time and decodes while the output mixes, instead of
    // both waking each other for every period.
    const size_t have = bufferedFrames();
    if (have > targetFrames_ / 2) return;
    const size_t frames = std::min(targetFrames_ - have, buffer_.size() / frameBytes);
    request(static_cast<int32_t>(frames * frameBytes));
}

void Stream::takeAnswer() {
    ready_.reset();
    outstanding_ = false;
    const int32_t supplied = std::clamp(record_.bytes, 0, asked_);
    if (!(started_ || waiting_) || ended_) return;  // the answer to the played-out notice
    if (supplied == 0) {
        ended_ = true;
        // A waiting stream with nothing ends once it is joined (mixInto).
        if (started_ && bufferedFrames() == 0) finish(true);
        return;
    }
    Format from{record_.sampleRate, record_.channels, record_.bits};
    if (!isValidRate(from.rate)) from.rate = output_.rate;
    if (!isValidChannels(from.channels)) from.channels = output_.channels;
    if (!isValidBits(from.bits)) from.bits = output_.bits;
    if (readPos_ > 0 && readPos_ * 2 >= queued_.size()) {
        queued_.erase(queued_.begin(), queued_.begin() + static_cast<ptrdiff_t>(readPos_));
        readPos_ = 0;
    }
    const std::span<const std::byte> pcm(buffer_.data(), static_cast<size_t>(supplied));
    sourceRate_ = from.rate;
    if (from.rate == output_.rate) {
        decodePcm(pcm, from, output_.channels, queued_);
        return;
    }
    scratch_.clear();
    decodePcm(pcm, from, output_.channels, scratch_);
    converter_.convert(scratch_, output_.channels, from.rate, output_.rate, queued_);
}

size_t Stream::mixInto(std::span<double> bus, size_t frames) {
    if (!started_) return 0;
    const auto channels = static_cast<size_t>(output_.channels);
    const size_t available = std::min(frames, bufferedFrames());
    const double* source = queued_.data() + readPos_;
    size_t done = 0;
    while (done < available && !envelope_.finished()) {
        const size_t at = done * channels;
        if (envelope_.steady()) {
            // A gain of exactly 1.0 leaves the samples as they are.
            addSamples(bus.subspan(at, (available - done) * channels), source + at);
            done = available;
            break;
        }
        std::array<double, kGainRun> gains;
        const size_t n =
            envelope_.next(std::span(gains).first(std::min(kGainRun, available - done)));
        addFaded(bus.subspan(at, n * channels), source + at, std::span(gains).first(n), channels);
        done += n;
    }
    readPos_ += done * channels;
    countPlayed(done);
    if (envelope_.finished())
        finish(false);
    else if (ended_ && bufferedFrames() == 0)
        finish(true);
    return done;
}

void Stream::countPlayed(size_t frames) {
    int64_t whole = static_cast<int64_t>(frames);
    if (sourceRate_ > 0 && sourceRate_ != output_.rate) {
        playedFraction_ += static_cast<double>(frames) * sourceRate_ / output_.rate;
        whole = static_cast<int64_t>(std::floor(playedFraction_));
        playedFraction_ -= static_cast<double>(whole);
    }
    std::atomic_ref<int32_t>(record_.framesPlayed)
        .fetch_add(static_cast<int32_t>(whole), std::memory_order_relaxed);
}

void Stream::finish(bool byEndOfData) {
    started_ = false;
    playedToEnd_ = byEndOfData;
    queued_.clear();
    readPos_ = 0;
    converter_.reset();
    storeShared(record_.playedOut, 1);
    notifyPending_ = true;
}

void Stream::dropAnswerGiven() {
    if (outstanding_ && ready_.isSet()) {
        ready_.reset();
        outstanding_ = false;
    }
}

void Stream::clear() {
    dropAnswerGiven();  // it holds data from before the clear
    queued_.clear();
    readPos_ = 0;
    converter_.reset();
    playedFraction_ = 0;
    ended_ = false;
    notifyPending_ = false;
    playedToEnd_ = false;
    waiting_ = false;
    follows_ = nullptr;
    storeShared(record_.playedOut, 0);
    storeShared(record_.framesPlayed, 0);
}

void Stream::fadeIn(int milliseconds, int mode) {
    // An answer given while the stream stood still (to the played-out
    // notice) says nothing about the data from now on; a waiting stream's
    // answers are the data it waited with, and are kept.
    if (!started_ && !waiting_) dropAnswerGiven();
    if (!waiting_) ended_ = false;
    started_ = true;
    waiting_ = false;
    follows_ = nullptr;
    notifyPending_ = false;
    playedToEnd_ = false;
    storeShared(record_.playedOut, 0);
    envelope_.fadeIn(fadeFrames(milliseconds, output_.rate), mode);
}

void Stream::fadeOut(int milliseconds, int mode) {
    waiting_ = false;
    follows_ = nullptr;
    if (!started_) {  // nothing plays: the stop is complete at once
        storeShared(record_.playedOut, 1);
        notifyPending_ = true;
        return;
    }
    envelope_.fadeOut(fadeFrames(milliseconds, output_.rate), mode);
    if (envelope_.finished()) finish(false);
}

void Stream::waitFor(const Stream* previous) {
    if (!started_ && !waiting_) {  // as fadeIn: nothing from before is kept
        dropAnswerGiven();
        ended_ = false;
    }
    // A stream that plays stops where it is; what it has queued waits too.
    started_ = false;
    waiting_ = true;
    follows_ = previous;
    notifyPending_ = false;
    playedToEnd_ = false;
    storeShared(record_.playedOut, 0);
}

void Stream::join() {
    waiting_ = false;
    follows_ = nullptr;
    started_ = true;
    envelope_.fadeIn(0, 0);  // full level, every sample as supplied
}

}  // namespace sv::dsp
