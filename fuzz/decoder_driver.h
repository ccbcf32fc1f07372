// The part both decoder fuzz targets share: the input becomes a file in
// memory, which the decoder compiled into the target is asked about (every
// request) and then decodes to the end, in a sample type and output format
// picked from the input, with a seek on the way. Any breach of the rules
// traps, so the fuzzer keeps the input: a text field without its terminator
// or not valid UTF-8, a read that answers 0 frames with 0 or more frames
// than asked, bytes written past the frames asked for, a stream that does
// not end within a bound set by the input's size.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "decoders/common/record_text.h"
#include "engine/plugin_api.h"

extern "C" int32_t inCheckFile(checkFileRec* file);
extern "C" int32_t decOpen(decOpenRec* open);
extern "C" int32_t decRead(decReadRec* read);
extern "C" int32_t decSeek(decSeekRec* seek);
extern "C" int32_t decClose(decCloseRec* close);

namespace fuzzing {

inline void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The input as a file of its own, in memory, named by its descriptor.
class MemoryFile {
  public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("decoder_input", MFD_CLOEXEC)) {
        check(fd_ >= 0);
        check(::write(fd_, data, size) == static_cast<ssize_t>(size));
    }
    ~MemoryFile() { ::close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

inline void checkText(const char* field, size_t size) {
    const size_t length = strnlen(field, size);
    check(length < size);
    check(sv::decoders::isValidUtf8(std::string_view(field, length)));
}

inline void askAbout(const std::string& path) {
    auto file = std::make_unique<checkFileRec>();
    file->fileName = path.c_str();
    file->request = SV_CHECK_TYPE | SV_CHECK_INFO | SV_CHECK_TAG_LIST | SV_CHECK_LENGTH |
                    SV_CHECK_FORMAT | SV_CHECK_TAG_INFO;
    const int32_t answer = inCheckFile(file.get());
    check(answer == SV_OK || answer == SV_NOT_MINE);
    checkText(file->typeDescription, sizeof file->typeDescription);
    checkText(file->information, sizeof file->information);
    checkText(file->tagInformation, SV_TAG_INFORMATION_MAX + 1);
    checkText(file->tagList, sizeof file->tagList);
    checkText(file->format, sizeof file->format);
    check(file->lengthMs >= 0);
}

struct Format {
    int32_t rate, channels, bits;
};

inline void decode(const std::string& path, size_t inputSize, uint8_t choice) {
    static constexpr Format kFormats[] = {
        {44100, 2, 16}, {48000, 1, 24}, {22050, 2, 8}, {96000, 6, 32}};
    const Format format = kFormats[choice % 4];
    decOpenRec open{};
    open.fileName = path.c_str();
    open.flags = (choice & 4) ? SV_DEC_PREFER_FP : 0;
    open.rate = format.rate;
    if (decOpen(&open) != SV_OK) return;
    check(open.handle != nullptr && open.lengthMs >= 0);
    constexpr int32_t kFrames = 4096;
    const size_t frameSize = size_t(format.channels) * size_t(format.bits / 8);
    std::vector<uint8_t> buffer(kFrames * frameSize + 16, 0xA5);
    // At most 1024 output frames per input byte: more than any codec gives,
    // even 2-bit ADPCM at 1 kHz played at 96 kHz.
    const size_t maxCalls = 64 + inputSize / 4;
    bool ended = false;
    for (size_t call = 0; call < maxCalls && !ended; ++call) {
        if (call == 2) {
            decSeekRec seek{open.handle, int32_t(choice) * 40};
            decSeek(&seek);
        }
        decReadRec read{open.handle, buffer.data(),   SV_DEC_READ_UNIT, kFrames,
                        format.rate, format.channels, format.bits};
        const int32_t result = decRead(&read);
        check(read.frames >= 0 && read.frames <= kFrames);
        check((result == 0) == (read.frames > 0));
        check(buffer[kFrames * frameSize] == 0xA5 && buffer.back() == 0xA5);
        ended = result != 0;
    }
    check(ended);
    decCloseRec close{open.handle};
    decClose(&close);
}

inline int run(const uint8_t* data, size_t size) {
    const MemoryFile file(data, size);
    askAbout(file.path());
    decode(file.path(), size, size > 0 ? data[size / 2] : 0);
    return 0;
}

}  // namespace fuzzing
