// The path from a codec's decoded blocks to the bytes of a read request:
// channel mapping, rate conversion, packing to the output width. One pipeline
// per open file. It never answers "nothing yet": read() returns 0 frames only
// when the source has ended (or failed) and everything held back is out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "decoders/common/output_format.h"
#include "decoders/common/resampler.h"

namespace sv::decoders {

template <class Sample>
struct DecodedBlock {
    std::span<const Sample> samples;  // interleaved, whole frames, at least one
    int rate;
    int channels;
};

// A codec's decoded audio, in the sample type the decoder works in.
template <class Sample>
class DecodedSource {
  public:
    virtual ~DecodedSource() = default;
    // The next block; nothing at the end of the data or after an error the
    // codec cannot pass. The samples stay valid until the next call. Each
    // call makes progress through the file, so a caller may loop on it.
    virtual std::optional<DecodedBlock<Sample>> next() = 0;
    // Moves to a position in milliseconds from the start; false when the
    // codec cannot go there (the source then counts as ended).
    virtual bool seek(int64_t positionMs) = 0;
    virtual int32_t lengthMs() const = 0;
    virtual bool seekable() const = 0;
};

template <class Sample>
class PcmPipeline {
  public:
    explicit PcmPipeline(DecodedSource<Sample>& source) : source_(source) {}

    // Fills up to `frames` frames of `format` (a deliverable one) into `out`;
    // returns the frames written, 0 only at the end of the data.
    size_t read(std::byte* out, size_t frames, const OutputFormat& format);
    // Forgets what is held back; the next read starts from the source's position.
    void reset();

  private:
    bool refill(const OutputFormat& format);
    void convertBlock(const DecodedBlock<Sample>& block, const OutputFormat& format);
    size_t pendingFrames(const OutputFormat& format) const;

    DecodedSource<Sample>& source_;
    std::vector<Sample> mixed_;
    std::vector<Sample> pending_;  // output rate and channels
    size_t pendingOffset_ = 0;     // samples of pending_ already delivered
    std::optional<Resampler<Sample>> resampler_;
    OutputFormat shape_{};  // rate and channels pending_ was made for
    bool sourceEnded_ = false;
    bool flushed_ = false;
};

}  // namespace sv::decoders
