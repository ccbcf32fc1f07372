// Linear-interpolation rate conversion for a stream whose data arrives at
// another rate than the output's. Decoders convert with a proper resampler;
// this is the fallback that keeps pitch and timing right. The converter keeps
// the last input frame so that blocks join without a seam.
#include <algorithm>

#include "svdsp/internal.h"

namespace sv::dsp {

void RateConverter::reset() {
    last_.clear();
    position_ = 0;
}

void RateConverter::convert(std::span<const double> in, int channels, int fromRate, int toRate,
                            std::vector<double>& out) {
    const size_t width = static_cast<size_t>(channels);
    size_t frames = in.size() / width;
    if (frames == 0) return;
    if (last_.size() != width) {  // first block: it starts on its own first frame
        last_.assign(in.begin(), in.begin() + channels);
        in = in.subspan(width);
        --frames;
        position_ = 0;
    }
    const double step = static_cast<double>(fromRate) / toRate;
    // Frame i of the joined sequence: last_ for i == 0, else in[i - 1].
    auto at = [&](size_t i, size_t c) { return i == 0 ? last_[c] : in[(i - 1) * width + c]; };
    double p = position_;
    while (p < static_cast<double>(frames)) {
        const auto i = static_cast<size_t>(p);
        const double t = p - static_cast<double>(i);
        for (size_t c = 0; c < width; ++c) out.push_back(at(i, c) + (at(i + 1, c) - at(i, c)) * t);
        p += step;
    }
    if (frames > 0) std::copy_n(in.end() - channels, channels, last_.begin());
    position_ = p - static_cast<double>(frames);
}

}  // namespace sv::dsp
