// Sample-rate conversion through libsoxr, for interleaved float or int32
// samples: high quality (20-bit precision, as sox's default), no dither. One converter per stream:
// its state carries across calls until clear(), and flush() drains what it holds back once the
// input has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct soxr;

namespace sv::decoders {

template <class Sample>
class Resampler {
  public:
    // Throws std::runtime_error when libsoxr refuses the conversion.
    Resampler(int fromRate, int toRate, int channels);

    bool converts(int fromRate, int toRate, int channels) const {
        return fromRate == from_ && toRate == to_ && channels == channels_;
    }

    // Appends the output for these input samples (whole frames) to `out`.
    void process(std::span<const Sample> in, std::vector<Sample>& out);
    // The end of the input: appends everything still held back.
    void flush(std::vector<Sample>& out);
    // Ready for a fresh signal (after a seek).
    void clear();

  private:
    struct Deleter {
        void operator()(soxr* converter) const;
    };
    size_t outputRoom(size_t inFrames) const;

    std::unique_ptr<soxr, Deleter> soxr_;
    int from_;
    int to_;
    int channels_;
};

}  // namespace sv::decoders
