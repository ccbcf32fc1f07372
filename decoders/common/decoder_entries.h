// What both decoder libraries' entry points share: the open decoder behind a
// decOpen handle, and the bodies of inCheckFile, decOpen, decRead, decSeek
// and decClose. Nothing is thrown across an entry point: every failure
// becomes a result code (a throw is reported on the debug output first), and
// a read never answers 0 frames with result 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "decoders/common/output_format.h"
#include "decoders/common/pcm_pipeline.h"
#include "engine/plugin_api.h"

namespace sv::decoders {

// decRead's results besides 0.
constexpr int32_t kEndOfData = 1;
constexpr int32_t kBadRequest = 2;
// inCheckFile's answer when the check itself failed: neither a claim (0)
// nor "not mine" (SV_NOT_MINE), so the engine reports it to its caller.
constexpr int32_t kCheckFailed = SV_CANNOT_OPEN;

// A file open for decoding.
class Decoder {
  public:
    virtual ~Decoder() = default;
    virtual int32_t lengthMs() const = 0;
    virtual bool seekable() const = 0;
    // Up to `frames` frames; 0 only at the end of the data.
    virtual size_t read(std::byte* out, size_t frames, const OutputFormat& format) = 0;
    virtual void seek(int32_t positionMs) = 0;
};

// A decoder made of a codec's source and the conversion pipeline.
template <class Sample>
class StreamDecoder final : public Decoder {
  public:
    explicit StreamDecoder(std::unique_ptr<DecodedSource<Sample>> source)
        : source_(std::move(source)), pipeline_(*source_) {}

    int32_t lengthMs() const override { return source_->lengthMs(); }
    bool seekable() const override { return source_->seekable(); }
    size_t read(std::byte* out, size_t frames, const OutputFormat& format) override {
        return pipeline_.read(out, frames, format);
    }
    void seek(int32_t positionMs) override {
        source_->seek(positionMs < 0 ? 0 : positionMs);
        pipeline_.reset();
    }

  private:
    std::unique_ptr<DecodedSource<Sample>> source_;
    PcmPipeline<Sample> pipeline_;
};

// Opens a file for decoding: null when the decoder cannot play it.
// preferFloat is SV_DEC_PREFER_FP.
using DecoderFactory = std::unique_ptr<Decoder> (*)(const char* fileName, bool preferFloat);
// Answers a file-check record: 0, SV_NOT_MINE or an error.
using FileCheck = int32_t (*)(checkFileRec& file);

int32_t checkEntry(checkFileRec* file, FileCheck check);
int32_t openEntry(decOpenRec* open, DecoderFactory factory);
int32_t readEntry(decReadRec* read);
int32_t seekEntry(decSeekRec* seek);
int32_t closeEntry(decCloseRec* close);

}  // namespace sv::decoders
