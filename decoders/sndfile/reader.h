// One sound file open in libsndfile: its format, frames read as 32-bit float
// or integer samples at full scale, seeking, and its text chunks or comments.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoders/common/input_file.h"
#include "decoders/common/record_text.h"

namespace sv::decoders::sndfile {

class SndFileReader {
  public:
    // Nothing when libsndfile cannot read the file, or for what it reads
    // that this decoder leaves alone: MPEG audio (mpg123.dec plays it, with
    // its gapless information) and formats outside the usable rates and
    // channel counts.
    static std::unique_ptr<SndFileReader> open(InputFile file);

    // Takes the file and the libsndfile handle reading it; open() makes them.
    SndFileReader(InputFile file, SNDFILE* handle, const SF_INFO& info);

    int majorFormat() const { return info_.format & SF_FORMAT_TYPEMASK; }
    int subtype() const { return info_.format & SF_FORMAT_SUBMASK; }
    int rate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    int64_t frames() const { return info_.frames; }
    bool seekable() const { return info_.seekable; }
    const InputFile& file() const { return file_; }

    // Frames read into `out` (frames * channels samples); 0 at the end or on an error.
    size_t read(float* out, size_t frames);
    size_t read(int32_t* out, size_t frames);
    bool seekFrame(int64_t frame);

    TagValues tags() const;

  private:
    struct Closer {
        void operator()(SNDFILE* handle) const { sf_close(handle); }
    };

    bool holdsFloats() const {
        return subtype() == SF_FORMAT_FLOAT || subtype() == SF_FORMAT_DOUBLE;
    }

    InputFile file_;  // outlives the handle, which reads through its descriptor
    std::unique_ptr<SNDFILE, Closer> handle_;
    SF_INFO info_;
    std::vector<float> floats_;  // integer reads of floating-point data pass through here
};

}  // namespace sv::decoders::sndfile
