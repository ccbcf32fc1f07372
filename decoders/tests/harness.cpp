// The decoder libraries loaded once per test program, from the paths the
// build gives (MPG123_DECODER, SNDFILE_DECODER).
#include "decoders/tests/harness.h"

#include <cstring>

namespace sv::test {

// When the library does not open, every entry point stays null, so loaded() is false and
// extensions() returns an empty string.
DecoderLibrary::DecoderLibrary(const std::string& path) : library_(Library::open(path)) {
    if (!library_) return;
    check_ = library_->function<int32_t(checkFileRec*)>("inCheckFile");
    pluginInfo_ = library_->function<int32_t(inInfoRec*)>("inPluginInfo");
    open_ = library_->function<int32_t(decOpenRec*)>("decOpen");
    read_ = library_->function<int32_t(decReadRec*)>("decRead");
    seek_ = library_->function<int32_t(decSeekRec*)>("decSeek");
    close_ = library_->function<int32_t(decCloseRec*)>("decClose");
}

std::string DecoderLibrary::extensions() const {
    // inPluginInfo is not among the entry points loaded() requires, so it is checked separately
    // here.
    if (!pluginInfo_) return {};
    auto info = std::make_unique<inInfoRec>();
    pluginInfo_(info.get());
    return info->extensions;
}

int32_t DecoderLibrary::check(const std::string& fileName, int32_t request,
                              checkFileRec& out) const {
    // Zeroing first means any field the library leaves unwritten reads as zero or empty. The tests
    // rely on this to see that only the requested fields were filled, and it lets them reuse one
    // record across calls.
    std::memset(&out, 0, sizeof out);
    out.fileName = fileName.c_str();
    out.request = request;
    return check_(&out);
}

std::optional<DecoderLibrary::Opened> DecoderLibrary::open(const std::string& fileName, int rate,
                                                           bool preferFloat) const {
    decOpenRec record{};
    record.fileName = fileName.c_str();
    record.flags = preferFloat ? SV_DEC_PREFER_FP : 0;
    record.rate = rate;
    // A non-zero answer means the file was not opened. On success the flags read back are the
    // library's answer, such as SV_DEC_NOT_SEEKABLE, not the preference passed in.
    if (open_(&record) != 0) return std::nullopt;
    return Opened{record.handle, record.lengthMs, record.flags};
}

void DecoderLibrary::close(void* handle) const {
    decCloseRec record{handle};
    close_(&record);
}

void DecoderLibrary::seek(void* handle, int32_t positionMs) const {
    decSeekRec record{handle, positionMs};
    seek_(&record);
}

int32_t DecoderLibrary::read(void* handle, std::vector<uint8_t>& buffer, int32_t frames,
                             const Format& format, int32_t& delivered, bool& rulesKept) const {
    // For 2 channels of 16 bits a frame is 4 bytes, so 4096 frames take 16384 bytes and the guard
    // occupies bytes 16384 to 16447.
    const size_t frameSize = size_t(format.channels) * size_t(format.bits / 8);
    buffer.assign(size_t(frames) * frameSize + 64, 0xA5);  // a guard after the frames asked for
    decReadRec record{handle,      buffer.data(),   SV_DEC_READ_UNIT, frames,
                      format.rate, format.channels, format.bits};
    const int32_t result = read_(&record);
    delivered = record.frames;
    // Any of these breaks the rules: a changed first or last guard byte, a count outside
    // 0..frames, a result of 0 without frames, or a non-zero result with frames. rulesKept is only
    // ever cleared here, so the caller must start it as true.
    const bool guardKept = buffer[size_t(frames) * frameSize] == 0xA5 && buffer.back() == 0xA5;
    if (!guardKept || delivered < 0 || delivered > frames || (result == 0) != (delivered > 0))
        rulesKept = false;
    // A negative count becomes zero frames, so the buffer ends up holding exactly the delivered
    // PCM.
    buffer.resize(size_t(std::max(delivered, 0)) * frameSize);
    return result;
}

DecoderLibrary::Decoded DecoderLibrary::readToEnd(void* handle, const Format& format,
                                                  size_t maxCalls, int32_t framesPerCall,
                                                  size_t maxFrames) const {
    Decoded decoded;
    decoded.pcm = Pcm{format.rate, format.channels, format.bits, {}};
    std::vector<uint8_t> all, buffer;
    bool rulesKept = true;
    // Bytes from every call are kept, including the one that breached the rules. A breach ends the
    // loop with endedCleanly false, and so does running out of calls without a non-zero result.
    for (size_t call = 0; call < maxCalls; ++call) {
        int32_t delivered = 0;
        const int32_t result = read(handle, buffer, framesPerCall, format, delivered, rulesKept);
        all.insert(all.end(), buffer.begin(), buffer.end());
        if (!rulesKept) break;
        // Reaching maxFrames also counts as a clean end, which lets a test take a fixed number of
        // frames in one call.
        if (result != 0 ||
            all.size() / (size_t(format.channels) * size_t(format.bits / 8)) >= maxFrames) {
            decoded.endedCleanly = true;
            break;
        }
    }
    decoded.pcm = fromBytes(all, format.rate, format.channels, format.bits);
    return decoded;
}

DecoderLibrary::Decoded DecoderLibrary::decodeFile(const std::string& fileName,
                                                   const Format& format, bool preferFloat) const {
    const std::optional<Opened> opened = open(fileName, format.rate, preferFloat);
    if (!opened) return {};
    // A million calls of 4096 frames is far beyond fixtures of a few seconds, so endedCleanly
    // turns on the decoder's own end signal.
    Decoded decoded = readToEnd(opened->handle, format, 1'000'000);
    close(opened->handle);
    return decoded;
}

const DecoderLibrary& mpg123Decoder() {
    // A function-local static: the library is opened on the first call and kept for the rest of
    // the program, and the language makes its initialisation thread-safe.
    static const DecoderLibrary library(MPG123_DECODER);
    return library;
}

const DecoderLibrary& sndfileDecoder() {
    static const DecoderLibrary library(SNDFILE_DECODER);
    return library;
}

}  // namespace sv::test
