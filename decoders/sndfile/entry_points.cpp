// sndfile.dec: the decoder library for WAV, AIFF, FLAC, Ogg Vorbis and Ogg
// Opus (and the other formats libsndfile reads) on libsndfile. Its entry
// points, as the engine looks them up by name; the bodies shared with the
// other decoder live in decoders/common.
#include <string>

#include "decoders/common/decoder_entries.h"
#include "decoders/common/record_text.h"
#include "decoders/sndfile/decoding.h"
#include "decoders/sndfile/file_info.h"
#include "decoders/sndfile/reader.h"
#include "engine/plugin_api.h"

using namespace sv::decoders;

extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    if (!info) return 0;
    fillField(info->description, std::string("Sound file decoder (") + sf_version_string() + ")");
    info->kindFlags = SV_PLUGIN_DECODER;
    return 0;
}

extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    if (!info) return 0;
    fillField(info->extensions, ".wav,.aif,.aiff,.flac,.ogg,.oga,.opus");
    fillField(info->secondList, "");
    return 0;
}

extern "C" SV_EXPORT int32_t inCheckFile(checkFileRec* file) {
    return checkEntry(file, sndfile::checkSoundFile);
}

extern "C" SV_EXPORT int32_t decOpen(decOpenRec* open) {
    return openEntry(open, sndfile::openSoundFileDecoder);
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
