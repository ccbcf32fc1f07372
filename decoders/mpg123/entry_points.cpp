// mpg123.dec: the decoder library for MPEG audio layers 1, 2 and 3 on
// libmpg123. Its entry points, as the engine looks them up by name; the
// bodies shared with the other decoder live in decoders/common.
#include "decoders/common/decoder_entries.h"
#include "decoders/common/record_text.h"
#include "decoders/mpg123/decoding.h"
#include "decoders/mpg123/file_info.h"
#include "engine/plugin_api.h"

using namespace sv::decoders;

extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    if (!info) return 0;
    fillField(info->description, "MPEG audio decoder (libmpg123)");
    info->kindFlags = SV_PLUGIN_DECODER;
    return 0;
}

extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    if (!info) return 0;
    fillField(info->extensions, ".mp3,.mp2,.mp1,.mpa");
    fillField(info->secondList, "");
    return 0;
}

extern "C" SV_EXPORT int32_t inCheckFile(checkFileRec* file) {
    return checkEntry(file, mpeg::checkMpegFile);
}

extern "C" SV_EXPORT int32_t decOpen(decOpenRec* open) {
    return openEntry(open, mpeg::openMpegDecoder);
}
extern "C" SV_EXPORT int32_t decRead(decReadRec* read) {
    return readEntry(read);
}
extern "C" SV_EXPORT int32_t decSeek(decSeekRec* seek) {
    return seekEntry(seek);
}
extern "C" SV_EXPORT int32_t decClose(decCloseRec* close) {
    return closeEntry(close);
}
