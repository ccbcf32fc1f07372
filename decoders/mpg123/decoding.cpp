// The format side of mpg123.dec: libmpg123 decodes in the working sample type
// (SV_DEC_PREFER_FP picks float or int32), at the file's own rate and channel
// count, and the source hands its blocks to the pipeline. Every frame header
// is read once at open, for an exact length and a full seek index. A file
// whose format changes midway goes on in the new format. Reads that give
// nothing are retried a bounded number of times: damaged data ends the
// stream, never stalls it.
#include "decoders/mpg123/decoding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "decoders/common/input_file.h"
#include "decoders/mpg123/probe.h"
#include "decoders/mpg123/reader.h"

namespace sv::decoders::mpeg {

namespace {

constexpr size_t kBlockFrames = 4608;  // four layer-3 frames
constexpr int kMaxEmptyReads = 64;     // each read moves through the file

template <class Sample>
constexpr int kEncoding =
    std::is_floating_point_v<Sample> ? MPG123_ENC_FLOAT_32 : MPG123_ENC_SIGNED_32;

template <class Sample>
class MpegSource final : public DecodedSource<Sample> {
  public:
    explicit MpegSource(std::unique_ptr<Mpg123Reader> reader)
        : reader_(std::move(reader)), buffer_(kBlockFrames * 2) {}

    std::optional<DecodedBlock<Sample>> next() override {
        for (int attempt = 0; attempt < kMaxEmptyReads && !ended_; ++attempt) {
            size_t bytes = 0;
            const ReadStatus status =
                reader_->read(std::as_writable_bytes(std::span(buffer_)), bytes);
            if (status == ReadStatus::End) ended_ = true;
            const size_t frames = bytes / (sizeof(Sample) * size_t(reader_->channels()));
            if (frames > 0)
                return DecodedBlock<Sample>{
                    std::span<const Sample>(buffer_.data(), frames * size_t(reader_->channels())),
                    int(reader_->rate()), reader_->channels()};
        }
        ended_ = true;
        return std::nullopt;
    }

    bool seek(int64_t positionMs) override {
        ended_ = !reader_->seekSample(positionMs * reader_->rate() / 1000);
        return !ended_;
    }

    int32_t lengthMs() const override {
        return samplesToMs(reader_->lengthSamples(), reader_->rate());
    }
    bool seekable() const override { return true; }  // regular files only, with an index

  private:
    std::unique_ptr<Mpg123Reader> reader_;
    std::vector<Sample> buffer_;
    bool ended_ = false;
};

template <class Sample>
std::unique_ptr<Decoder> decoderFor(InputFile file) {
    auto reader =
        Mpg123Reader::open(std::move(file), kEncoding<Sample>, Mpg123Reader::Scan::Always);
    if (!reader) return nullptr;
    return std::make_unique<StreamDecoder<Sample>>(
        std::make_unique<MpegSource<Sample>>(std::move(reader)));
}

}  // namespace

int32_t samplesToMs(int64_t samples, long rate) {
    if (samples <= 0 || rate <= 0) return 0;
    if (samples > (INT64_MAX - rate) / 1000) return INT32_MAX;  // a damaged header
    const int64_t ms = (samples * 1000 + rate / 2) / rate;
    return int32_t(std::min<int64_t>(ms, INT32_MAX));
}

std::unique_ptr<Decoder> openMpegDecoder(const char* fileName, bool preferFloat) {
    std::optional<InputFile> file = InputFile::open(fileName);
    if (!file || !probeMpegAudio(*file)) return nullptr;
    return preferFloat ? decoderFor<float>(std::move(*file))
                       : decoderFor<int32_t>(std::move(*file));
}

}  // namespace sv::decoders::mpeg
