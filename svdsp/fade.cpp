// Fades: the gain of a stream frame by frame. A fade-in runs from silence to
// full level, a fade-out from the level it starts at to silence; both last
// exactly the frames asked for. The exponential shape is linear in decibels
// over 60 dB, moved so that it starts at exactly 0 and ends at exactly 1; the
// steady level is exactly 1.0, so an unfaded stream passes bit-exact.
#include <algorithm>
#include <cmath>

#include "svdsp/internal.h"

namespace sv::dsp {

bool isExponentialFade(int mode) {
    return mode == 1 || mode == 3;
}
bool fadesIn(int mode) {
    return mode != 2 && mode != 3;
}

double fadeShape(bool exponential, double x) {
    x = std::clamp(x, 0.0, 1.0);
    if (!exponential) return x;
    return (std::pow(1000.0, x) - 1.0) / 999.0;
}

int64_t fadeFrames(int milliseconds, int rate) {
    if (milliseconds <= 0) return 0;
    return (static_cast<int64_t>(milliseconds) * rate + 500) / 1000;
}

void Envelope::fadeIn(int64_t frames, int mode) {
    exponential_ = isExponentialFade(mode);
    if (!fadesIn(mode) || frames <= 0) {
        phase_ = Phase::Steady;
        return;
    }
    phase_ = Phase::In;
    length_ = frames;
    position_ = 0;
}

void Envelope::fadeOut(int64_t frames, int mode) {
    const double level = current();
    exponential_ = isExponentialFade(mode);
    if (frames <= 0 || level <= 0.0) {
        phase_ = Phase::Done;
        return;
    }
    phase_ = Phase::Out;
    start_ = level;
    length_ = frames;
    position_ = 0;
}

double Envelope::current() const {
    switch (phase_) {
        case Phase::Steady:
            return 1.0;
        case Phase::In:
            return fadeShape(exponential_, static_cast<double>(position_) / length_);
        case Phase::Out:
            return start_ * fadeShape(exponential_, 1.0 - static_cast<double>(position_) / length_);
        case Phase::Done:
            break;
    }
    return 0.0;
}

double Envelope::next() {
    const double gain = current();
    if (phase_ == Phase::In || phase_ == Phase::Out) {
        if (++position_ >= length_) phase_ = phase_ == Phase::In ? Phase::Steady : Phase::Done;
    }
    return gain;
}

size_t Envelope::next(std::span<double> gains) {
    size_t written = 0;
    for (; written < gains.size() && !finished(); ++written) gains[written] = next();
    return written;
}

}  // namespace sv::dsp
