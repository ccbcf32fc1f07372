// A file opened with a decoder library for the decoder host: the decoder's
// handle and our own descriptor of the file, held with flock(LOCK_SH) for as
// long as the file is open (the tag library's "in use" rule). Destroying the
// session closes the decoder, then lets the file go.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/playback/decoder_matching.h"
#include "engine/playback/pcm_source.h"
#include "platform/unique_fd.h"

namespace sv::engine {

// Decoders deliver exactly the PCM format the output asked for.
class DecoderSession final : public PcmSource {
  public:
    // Nothing when the decoder lacks an entry point or cannot open the file.
    static std::unique_ptr<DecoderSession> open(const pluginRec& decoder, const char* fileName,
                                                PcmFormat format);
    ~DecoderSession() override;
    DecoderSession(const DecoderSession&) = delete;
    DecoderSession& operator=(const DecoderSession&) = delete;

    int32_t lengthMs() const override { return opened_.lengthMs; }
    bool seekable() const override { return opened_.seekable; }
    const PcmFormat& format() const override { return format_; }
    ReadResult read(void* buffer, int32_t frames) override;
    void seek(int32_t positionMs) override;

    // Made only by open().
    struct Key {
        explicit Key() = default;
    };
    DecoderSession(Key, const pluginRec& decoder, OpenedDecoder opened, PcmFormat format,
                   UniqueFd lock);

  private:
    const pluginRec& decoder_;
    OpenedDecoder opened_;
    PcmFormat format_;
    UniqueFd lockedFd_;  // closing it drops the lock; after decClose
};

}  // namespace sv::engine
