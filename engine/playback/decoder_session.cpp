// An open decoder and the shared lock on its file. The lock is taken before
// the decoder opens and let go after it closes, so a tag writer that finds
// the file free never races the decoder. Calls into the decoder run under
// the fault guard: a decoder that faults ends its file, not the player.
#include "engine/playback/decoder_session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/runtime/diagnostics.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"

namespace sv::engine {

namespace {

// Our own descriptor of the file, share-locked; none when the name is no
// file we can open (the decoder may still know how to play it).
UniqueFd lockForPlaying(const char* fileName) {
    UniqueFd fd(::open(fileName, O_RDONLY | O_CLOEXEC));
    if (!fd) return fd;
    while (::flock(fd.get(), LOCK_SH) != 0 && errno == EINTR) {
    }
    return fd;
}

const char* shownName(const pluginRec& decoder) {
    return decoder.fileName[0] ? decoder.fileName : decoder.name;
}

}  // namespace

std::unique_ptr<DecoderSession> DecoderSession::open(const pluginRec& decoder, const char* fileName,
                                                     PcmFormat format) {
    UniqueFd lock = lockForPlaying(fileName);
    std::optional<OpenedDecoder> opened = openWithDecoder(decoder, fileName, format.rate);
    if (!opened) return nullptr;
    return std::make_unique<DecoderSession>(Key{}, decoder, *opened, format, std::move(lock));
}

DecoderSession::DecoderSession(Key, const pluginRec& decoder, OpenedDecoder opened,
                               PcmFormat format, UniqueFd lock)
    : decoder_(decoder), opened_(opened), format_(format), lockedFd_(std::move(lock)) {}

DecoderSession::~DecoderSession() {
    decCloseRec close{opened_.handle};
    SvExceptionRecord fault{};
    if (!runGuarded([&] { opened_.entries.close(&close); }, fault))
        debugLinef("%s: %s in decClose", shownName(decoder_), describeException(fault).c_str());
}

DecoderSession::ReadResult DecoderSession::read(void* buffer, int32_t frames) {
    decReadRec record{opened_.handle, buffer,           SV_DEC_READ_UNIT, frames,
                      format_.rate,   format_.channels, format_.bits};
    int32_t result = 1;
    SvExceptionRecord fault{};
    if (!runGuarded([&] { result = opened_.entries.read(&record); }, fault)) {
        debugLinef("%s: %s in decRead", shownName(decoder_), describeException(fault).c_str());
        return {0, false};
    }
    const int32_t delivered = record.frames < 0 ? 0 : std::min(record.frames, frames);
    return {delivered, result == 0};
}

void DecoderSession::seek(int32_t positionMs) {
    decSeekRec record{opened_.handle, positionMs};
    SvExceptionRecord fault{};
    if (!runGuarded([&] { opened_.entries.seek(&record); }, fault))
        debugLinef("%s: %s in decSeek", shownName(decoder_), describeException(fault).c_str());
}

}  // namespace sv::engine
