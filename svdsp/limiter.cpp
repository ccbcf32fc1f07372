// The limiter at the end of the mix: two loud streams in a cross-fade, or a
// boosting equaliser, must not wrap around or clip hard. The gain falls at
// once to what a peak above full scale needs and recovers over about 50 ms;
// it snaps back to exactly 1.0, so audio that never reaches full scale passes
// bit-exact. Channels share one gain, so the stereo image stays put.
// At rest (gain 1.0) a run of frames all within full scale changes nothing,
// so whole runs are checked at once, in a loop that vectorises, and only the
// runs with work in them go frame by frame.
#include <algorithm>
#include <cmath>

#include "svdsp/internal.h"

namespace sv::dsp {

namespace {
constexpr double kRecoverySeconds = 0.05;
constexpr double kUnity = 1.0 - 1e-9;
constexpr size_t kRunFrames = 64;

// True when a sample is beyond full scale. A NaN is not, as in the peak of a
// frame. Counted in a double so that the loop vectorises on the baseline
// processor (it has no 64-bit integer compare).
bool anyOverFullScale(std::span<const double> samples) {
    double over = 0;
    for (double sample : samples) over += std::abs(sample) > 1.0 ? 1.0 : 0.0;
    return over > 0;
}
}  // namespace

void Limiter::setRate(int rate) {
    recovery_ = 1.0 - std::exp(-1.0 / (kRecoverySeconds * rate));
    gain_ = 1.0;
}

void Limiter::process(std::span<double> samples, int channels) {
    const auto width = static_cast<size_t>(channels);
    if (width == 0) return;
    const size_t whole = samples.size() - samples.size() % width;
    for (size_t start = 0; start < whole; start += kRunFrames * width) {
        const std::span<double> run =
            samples.subspan(start, std::min(kRunFrames * width, whole - start));
        if (gain_ == 1.0 && !anyOverFullScale(run)) continue;
        limitFrames(run, width);
    }
}

void Limiter::limitFrames(std::span<double> samples, size_t width) {
    for (size_t frame = 0; frame + width <= samples.size(); frame += width) {
        double peak = 0;
        for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::abs(samples[frame + c]));
        if (peak * gain_ > 1.0) gain_ = 1.0 / peak;
        if (gain_ != 1.0)
            for (size_t c = 0; c < width; ++c) samples[frame + c] *= gain_;
        if (gain_ < 1.0) {
            gain_ += (1.0 - gain_) * recovery_;
            if (gain_ > kUnity) gain_ = 1.0;
        }
    }
}

}  // namespace sv::dsp
