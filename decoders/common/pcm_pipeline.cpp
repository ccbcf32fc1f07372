// The pipeline's bookkeeping. Every round of refill() either takes a block
// from the source or ends, and the source promises progress, so a read ends.
#include "decoders/common/pcm_pipeline.h"

#include <algorithm>
#include <utility>

#include "decoders/common/sample_conversion.h"

namespace sv::decoders {

// Only whole frames count, so a partial frame at the end of pending_ is never delivered.
template <class Sample>
size_t PcmPipeline<Sample>::pendingFrames(const OutputFormat& format) const {
    return (pending_.size() - pendingOffset_) / size_t(format.channels);
}

template <class Sample>
size_t PcmPipeline<Sample>::read(std::byte* out, size_t frames, const OutputFormat& format) {
    // shape_ starts with rate 0, which is below kMinRate, so the first read always takes this
    // branch. A change of bits alone keeps what is held back, because pending_ holds unpacked
    // samples.
    if (format.rate != shape_.rate || format.channels != shape_.channels) {
        // What is held back was made for the old shape.
        pending_.clear();
        pendingOffset_ = 0;
        resampler_.reset();
        shape_ = format;
    }
    const size_t bytesPerFrame = frameBytes(format);
    size_t delivered = 0;
    while (delivered < frames) {
        const size_t available = pendingFrames(format);
        if (available == 0) {
            // refill clears pending_, so it runs only once every held-back frame is out. False
            // means the end, and the loop then returns what it has delivered so far.
            if (!refill(format)) break;
            continue;
        }
        const size_t taken = std::min(frames - delivered, available);
        const size_t count = taken * size_t(format.channels);
        packSamples<Sample>(std::span<const Sample>(pending_).subspan(pendingOffset_, count),
                            format.bits, out + delivered * bytesPerFrame);
        pendingOffset_ += count;
        delivered += taken;
    }
    return delivered;
}

template <class Sample>
bool PcmPipeline<Sample>::refill(const OutputFormat& format) {
    pending_.clear();
    pendingOffset_ = 0;
    for (;;) {
        if (sourceEnded_) {
            // flushed_ lets the resampler's tail out only once per end. Without a resampler
            // nothing is held back, and the end returns false at once.
            if (resampler_ && !flushed_) {
                flushed_ = true;
                resampler_->flush(pending_);
            }
            return !pending_.empty();
        }
        std::optional<DecodedBlock<Sample>> block = source_.next();
        if (!block) {
            sourceEnded_ = true;
            continue;
        }
        convertBlock(*block, format);
        // A resampler may take a whole block and give nothing yet while its filter fills, so an
        // empty pending_ asks the source again instead of ending.
        if (!pending_.empty()) return true;
    }
}

template <class Sample>
void PcmPipeline<Sample>::convertBlock(const DecodedBlock<Sample>& block,
                                       const OutputFormat& format) {
    mixChannels<Sample>(block.samples, block.channels, format.channels, mixed_);
    if (block.rate == format.rate) {
        if (resampler_) {  // the source's rate changed: let the old tail out first
            resampler_->flush(pending_);
            resampler_.reset();
        }
        // Swapping avoids a copy: mixed_ takes the empty vector, and mixChannels resizes it on the
        // next block.
        if (pending_.empty())
            std::swap(pending_, mixed_);
        else
            pending_.insert(pending_.end(), mixed_.begin(), mixed_.end());
        return;
    }
    // A new converter is made when the source's rate or the output shape differs. The old one is
    // flushed first, so its tail comes before the new samples.
    if (!resampler_ || !resampler_->converts(block.rate, format.rate, format.channels)) {
        if (resampler_) resampler_->flush(pending_);
        resampler_.emplace(block.rate, format.rate, format.channels);
    }
    resampler_->process(mixed_, pending_);
}

template <class Sample>
void PcmPipeline<Sample>::reset() {
    pending_.clear();
    pendingOffset_ = 0;
    // clear() keeps the converter for its rates. Both end flags are lowered, so the source is read
    // again after a seek.
    if (resampler_) resampler_->clear();
    sourceEnded_ = false;
    flushed_ = false;
}

template class PcmPipeline<float>;
template class PcmPipeline<int32_t>;

}  // namespace sv::decoders
