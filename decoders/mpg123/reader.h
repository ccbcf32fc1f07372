// One MPEG audio file open in libmpg123: decoding to the file's own rate and
// channel count in one sample encoding (32-bit float or integer), gapless,
// with a seek index, and the file's ID3 tags.
#pragma once

#include <mpg123.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "decoders/common/input_file.h"
#include "decoders/common/record_text.h"

namespace sv::decoders::mpeg {

enum class ReadStatus { Data, NewFormat, End };

class Mpg123Reader {
  public:
    // How much to read before the first frame: every frame header gives an
    // exact length and a full seek index.
    enum class Scan { Never, WhenInexact, Always };

    // Opens the file and decodes up to its first frame's format. Nothing when
    // libmpg123 finds no usable audio.
    static std::unique_ptr<Mpg123Reader> open(InputFile file, int encoding, Scan scan);

    long rate() const { return rate_; }
    int channels() const { return channels_; }
    // Samples per channel after gapless trimming; -1 when unknown.
    int64_t lengthSamples() const;
    // Whether the length is exact (from a gapless header or a scan).
    bool lengthIsExact() const;
    int64_t frameCount() const;
    mpg123_frameinfo2 frameInfo() const;
    const InputFile& file() const { return file_; }

    // Decodes into the bytes; `bytes` is what was written. NewFormat means
    // the rate or channel count changed (already updated); End, that the data
    // ended or failed.
    ReadStatus read(std::span<std::byte> into, size_t& bytes);
    bool seekSample(int64_t sample);

    TagValues tags() const;
    // The versions of the ID3 tags found, ID3v2 first: "2.4", "1.1", "1.0".
    std::vector<std::string> tagVersions() const;

    // Takes the file and a fresh handle; open() sets them up.
    Mpg123Reader(InputFile file, mpg123_handle* handle) : file_(std::move(file)), handle_(handle) {}

  private:
    struct Closer {
        void operator()(mpg123_handle* handle) const;
    };
    bool updateFormat();

    // libmpg123 asks for a frame header, then a frame, each by a call of its
    // own; served from this buffer, a file costs a read call per 64 KiB
    // rather than two per frame.
    struct BufferedInput {
        int descriptor = -1;
        std::vector<unsigned char> buffer;
        size_t begin = 0, end = 0;  // the unread part of buffer
        off_t position = 0;         // the file offset of buffer[end]

        static mpg123_ssize_t read(void* self, void* into, size_t bytes);
        static off_t seek(void* self, off_t offset, int whence);
    };

    InputFile file_;  // outlives the handle, which reads through its descriptor
    BufferedInput input_;
    std::unique_ptr<mpg123_handle, Closer> handle_;
    long rate_ = 0;
    int channels_ = 0;
};

}  // namespace sv::decoders::mpeg
