// Where a stream host's sound comes from: a file opened with a decoder
// library, a CD track read digitally. A source delivers interleaved PCM in
// its own format, which the output converts to its own when they differ.
#pragma once

#include <cstdint>

namespace sv::engine {

struct PcmFormat {
    int32_t rate = 44100;
    int32_t channels = 2;
    int32_t bits = 16;
    int32_t frameBytes() const { return channels * bits / 8; }
};

class PcmSource {
  public:
    virtual ~PcmSource() = default;

    virtual int32_t lengthMs() const = 0;
    virtual bool seekable() const = 0;
    virtual const PcmFormat& format() const = 0;

    struct ReadResult {
        int32_t frames;
        bool more;  // false at the end of the data, on an error or a fault
    };
    // At most `frames` sample frames into buffer.
    virtual ReadResult read(void* buffer, int32_t frames) = 0;
    virtual void seek(int32_t positionMs) = 0;
};

}  // namespace sv::engine
