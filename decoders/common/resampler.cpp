// libsoxr behind the Resampler. soxr_process may stop short of the input when
// its output room is full, so process() loops until every frame is taken; the
// loops stop as soon as a call neither takes nor gives anything.
#include "decoders/common/resampler.h"

#include <soxr.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace sv::decoders {

namespace {

// The held-back tail is a filter's length: a few rounds drain it.
constexpr int kMaxFlushRounds = 64;

// Input and output share one interleaved type: float32 for floating-point samples, int32
// otherwise.
template <class Sample>
constexpr soxr_datatype_t kDataType =
    std::is_floating_point_v<Sample> ? SOXR_FLOAT32_I : SOXR_INT32_I;

}  // namespace

template <class Sample>
void Resampler<Sample>::Deleter::operator()(soxr* converter) const {
    soxr_delete(converter);
}

template <class Sample>
Resampler<Sample>::Resampler(int fromRate, int toRate, int channels)
    : from_(fromRate), to_(toRate), channels_(channels) {
    soxr_io_spec_t io = soxr_io_spec(kDataType<Sample>, kDataType<Sample>);
    io.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // The converter runs on one thread.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    // A reported error and a null converter both throw, so soxr_ is never null after construction.
    soxr_.reset(soxr_create(fromRate, toRate, unsigned(channels), &error, &io, &quality, &runtime));
    if (error || !soxr_)
        throw std::runtime_error(std::string("soxr: ") + (error ? error : "no converter"));
}

template <class Sample>
size_t Resampler<Sample>::outputRoom(size_t inFrames) const {
    // Room is the input scaled by the rate ratio, plus 256 frames for rounding and held-back
    // output. Example: 4096 frames from 44100 to 48000 Hz give 4458 + 256 = 4714.
    return size_t(double(inFrames) * double(to_) / double(from_)) + 256;
}

template <class Sample>
void Resampler<Sample>::process(std::span<const Sample> in, std::vector<Sample>& out) {
    const size_t channels = size_t(channels_);
    size_t inFrames = in.size() / channels;
    const Sample* input = in.data();
    while (inFrames > 0) {
        const size_t room = outputRoom(inFrames);
        const size_t start = out.size();
        out.resize(start + room * channels);
        size_t taken = 0, given = 0;
        soxr_error_t error =
            soxr_process(soxr_.get(), input, inFrames, &taken, out.data() + start, room, &given);
        // The vector is shrunk to what soxr gave before any error is thrown, so out never keeps
        // unwritten room.
        out.resize(start + given * channels);
        if (error) throw std::runtime_error(std::string("soxr: ") + error);
        // A call that neither takes nor gives would repeat forever, so this ends the loop even
        // with input left over.
        if (taken == 0 && given == 0) break;
        input += taken * channels;
        inFrames -= taken;
    }
}

template <class Sample>
void Resampler<Sample>::flush(std::vector<Sample>& out) {
    const size_t channels = size_t(channels_);
    for (int round = 0; round < kMaxFlushRounds; ++round) {
        const size_t room = outputRoom(4096);
        const size_t start = out.size();
        out.resize(start + room * channels);
        size_t given = 0;
        soxr_error_t error =
            soxr_process(soxr_.get(), nullptr, 0, nullptr, out.data() + start, room, &given);
        out.resize(start + given * channels);
        if (error) throw std::runtime_error(std::string("soxr: ") + error);
        // No output means the tail is drained; otherwise kMaxFlushRounds caps the number of
        // rounds.
        if (given == 0) return;
    }
}

template <class Sample>
void Resampler<Sample>::clear() {
    // The rates and channel count stay; only the signal history is dropped.
    soxr_clear(soxr_.get());
}

template class Resampler<float>;
template class Resampler<int32_t>;

}  // namespace sv::decoders
