// The format side of sndfile.dec: libsndfile reads frames in the working
// sample type (SV_DEC_PREFER_FP picks float or int32) at the file's own rate
// and channel count. A read that gives nothing ends the stream: libsndfile
// answers 0 only at the end of the data or on an error.
#include "decoders/sndfile/decoding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "decoders/sndfile/reader.h"

namespace sv::decoders::sndfile {

namespace {

constexpr size_t kBlockFrames = 4096;

template <class Sample>
class SoundFileSource final : public DecodedSource<Sample> {
  public:
    explicit SoundFileSource(std::unique_ptr<SndFileReader> reader)
        : reader_(std::move(reader)), buffer_(kBlockFrames * size_t(reader_->channels())) {}

    std::optional<DecodedBlock<Sample>> next() override {
        if (ended_) return std::nullopt;
        const size_t frames = reader_->read(buffer_.data(), kBlockFrames);
        if (frames == 0) {
            ended_ = true;
            return std::nullopt;
        }
        return DecodedBlock<Sample>{
            std::span<const Sample>(buffer_.data(), frames * size_t(reader_->channels())),
            reader_->rate(), reader_->channels()};
    }

    bool seek(int64_t positionMs) override {
        const int64_t frame = std::min(positionMs * reader_->rate() / 1000, reader_->frames());
        ended_ = !reader_->seekFrame(frame);
        return !ended_;
    }

    int32_t lengthMs() const override { return framesToMs(reader_->frames(), reader_->rate()); }
    bool seekable() const override { return reader_->seekable(); }

  private:
    std::unique_ptr<SndFileReader> reader_;
    std::vector<Sample> buffer_;
    bool ended_ = false;
};

template <class Sample>
std::unique_ptr<Decoder> decoderFor(std::unique_ptr<SndFileReader> reader) {
    return std::make_unique<StreamDecoder<Sample>>(
        std::make_unique<SoundFileSource<Sample>>(std::move(reader)));
}

}  // namespace

int32_t framesToMs(int64_t frames, int rate) {
    if (frames <= 0 || rate <= 0) return 0;
    if (frames > (INT64_MAX - rate) / 1000) return INT32_MAX;  // a damaged header
    const int64_t ms = (frames * 1000 + rate / 2) / rate;
    return int32_t(std::min<int64_t>(ms, INT32_MAX));
}

std::unique_ptr<Decoder> openSoundFileDecoder(const char* fileName, bool preferFloat) {
    std::optional<InputFile> file = InputFile::open(fileName);
    if (!file) return nullptr;
    std::unique_ptr<SndFileReader> reader = SndFileReader::open(std::move(*file));
    if (!reader) return nullptr;
    return preferFloat ? decoderFor<float>(std::move(reader))
                       : decoderFor<int32_t>(std::move(reader));
}

}  // namespace sv::decoders::sndfile
