// A built decoder library driven through its entry points, as the engine and
// the decoder host drive it. Every read is checked against the read rules: a
// result of 0 comes with at least one frame, a non-zero one with none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoders/tests/fixtures.h"
#include "engine/plugin_api.h"
#include "platform/library.h"

namespace sv::test {

struct Format {
    int rate;
    int channels;
    int bits;
};

class DecoderLibrary {
  public:
    explicit DecoderLibrary(const std::string& path);

    bool loaded() const { return open_ && read_ && seek_ && close_ && check_; }
    std::string extensions() const;

    // inCheckFile with a fresh record; the answer and the filled record.
    int32_t check(const std::string& fileName, int32_t request, checkFileRec& out) const;

    struct Opened {
        void* handle = nullptr;
        int32_t lengthMs = 0;
        int32_t flags = 0;
    };
    std::optional<Opened> open(const std::string& fileName, int rate,
                               bool preferFloat = true) const;
    void close(void* handle) const;
    void seek(void* handle, int32_t positionMs) const;

    // One decRead; `rulesKept` turns false on a breach of the read rules.
    int32_t read(void* handle, std::vector<uint8_t>& buffer, int32_t frames, const Format& format,
                 int32_t& delivered, bool& rulesKept) const;

    // Reads until the end, at most maxCalls calls: the PCM, and whether the
    // end came within the calls with every rule kept.
    struct Decoded {
        Pcm pcm;
        bool endedCleanly = false;
    };
    Decoded readToEnd(void* handle, const Format& format, size_t maxCalls,
                      int32_t framesPerCall = 4096, size_t maxFrames = SIZE_MAX) const;

    // Opens, reads everything, closes. Empty PCM when the file does not open.
    Decoded decodeFile(const std::string& fileName, const Format& format,
                       bool preferFloat = true) const;

  private:
    std::optional<Library> library_;
    inCheckFileProc check_ = nullptr;
    inPluginInfoProc pluginInfo_ = nullptr;
    decOpenProc open_ = nullptr;
    decReadProc read_ = nullptr;
    decSeekProc seek_ = nullptr;
    decCloseProc close_ = nullptr;
};

// The two decoder libraries as built.
const DecoderLibrary& mpg123Decoder();
const DecoderLibrary& sndfileDecoder();

}  // namespace sv::test
