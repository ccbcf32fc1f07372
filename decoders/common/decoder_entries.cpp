// The entry-point bodies. A handle is a Decoder made by the factory and
// handed out by decOpen; decClose takes it back and destroys it. Records are
// checked before use: a null record, handle or buffer, or a format the
// pipeline cannot deliver, is refused with a result, never followed. Anything
// a body throws is reported by the boundary guard and answered with the
// entry point's failure: an inCheckFile that throws fails the check (it does
// not pass the file on as "not mine"), decOpen cannot open, decRead and
// decSeek refuse.
#include "decoders/common/decoder_entries.h"

#include <climits>

#include "platform/boundary_guard.h"

namespace sv::decoders {

namespace {

Decoder* decoderOf(void* handle) {
    return static_cast<Decoder*>(handle);
}

}  // namespace

int32_t checkEntry(checkFileRec* file, FileCheck check) {
    if (!file || !file->fileName) return SV_NOT_MINE;
    return sv::boundaryGuard("inCheckFile", kCheckFailed, [&] { return check(*file); });
}

int32_t openEntry(decOpenRec* open, DecoderFactory factory) {
    if (!open) return SV_CANNOT_OPEN;
    open->handle = nullptr;
    return sv::boundaryGuard("decOpen", int32_t{SV_CANNOT_OPEN}, [&]() -> int32_t {
        std::unique_ptr<Decoder> decoder = factory(open->fileName, open->flags & SV_DEC_PREFER_FP);
        if (!decoder) return SV_CANNOT_OPEN;
        open->lengthMs = decoder->lengthMs();
        if (!decoder->seekable()) open->flags |= SV_DEC_NOT_SEEKABLE;
        open->handle = decoder.release();
        return SV_OK;
    });
}

int32_t readEntry(decReadRec* read) {
    if (!read) return kBadRequest;
    const int32_t wanted = read->frames;
    read->frames = 0;
    const OutputFormat format{read->rate, read->channels, read->bits};
    if (!read->handle || !read->buffer || wanted <= 0 || !isDeliverable(format)) return kBadRequest;
    if (size_t(wanted) > size_t(INT32_MAX) / frameBytes(format)) return kBadRequest;
    return sv::boundaryGuard("decRead", kBadRequest, [&] {
        const size_t delivered =
            decoderOf(read->handle)
                ->read(static_cast<std::byte*>(read->buffer), size_t(wanted), format);
        read->frames = static_cast<int32_t>(delivered);
        return delivered > 0 ? SV_OK : kEndOfData;
    });
}

int32_t seekEntry(decSeekRec* seek) {
    if (!seek || !seek->handle) return kBadRequest;
    return sv::boundaryGuard("decSeek", kBadRequest, [&] {
        Decoder* decoder = decoderOf(seek->handle);
        if (!decoder->seekable()) return kBadRequest;
        decoder->seek(seek->positionMs);
        return SV_OK;
    });
}

int32_t closeEntry(decCloseRec* close) {
    if (!close || !close->handle) return SV_OK;
    std::unique_ptr<Decoder> decoder(decoderOf(close->handle));
    close->handle = nullptr;
    return SV_OK;
}

}  // namespace sv::decoders
