// The limiter at the end of the mix: two loud streams in a cross-fade, or a
// boosting equaliser, must not wrap around or clip hard. The gain falls at
// once to what a peak above full scale needs and recovers over about 50 ms;
// it snaps back to exactly 1.0, so audio that never reaches full scale passes
// bit-exact. Channels share one gain, so the stereo image stays put.
#include <algorithm>
#include <cmath>

#include "svdsp/internal.h"

namespace sv::dsp {

namespace {
constexpr double kRecoverySeconds = 0.05;
constexpr double kUnity = 1.0 - 1e-9;
}  // namespace

void Limiter::setRate(int rate) {
    recovery_ = 1.0 - std::exp(-1.0 / (kRecoverySeconds * rate));
    gain_ = 1.0;
}

void Limiter::process(std::span<double> samples, int channels) {
    const auto width = static_cast<size_t>(channels);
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
