// A decoder library for the playback-control tests, for ".tdec" files whose
// name holds "tdec-"; installed twice (tdec1.dec, tdec2.dec), so that a file
// has two players to walk through. By the file's name:
//   "noopen" - claimed, but decOpen fails;
//   "failonce" - the first decOpen of the file fails (it leaves a file named
//              like it plus ".tried"), every later one opens like "stall";
//   "stall"  - opens (5 s long) and then delivers "0 frames, carry on" for
//              ever; decClose writes "tdec reads N" to the debug output.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/plugin_api.h"
#include "platform/debug_output.h"
#include "platform/text.h"

namespace {

struct Handle {
    int reads = 0;
};

}  // namespace

extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    sv::copyToBuffer(info->description, sizeof info->description, "test decoder");
    info->kindFlags = SV_PLUGIN_DECODER;
    return 0;
}

extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    sv::copyToBuffer(info->extensions, sizeof info->extensions, ".tdec");
    return 0;
}

extern "C" SV_EXPORT int32_t inCheckFile(checkFileRec* file) {
    return std::strstr(file->fileName, "tdec-") ? SV_OK : SV_NOT_MINE;
}

extern "C" SV_EXPORT int32_t decOpen(decOpenRec* open) {
    if (std::strstr(open->fileName, "noopen")) return SV_CANNOT_OPEN;
    if (std::strstr(open->fileName, "failonce")) {
        // Both installed copies see the mark: only the first player asked fails.
        const std::string mark = std::string(open->fileName) + ".tried";
        if (std::FILE* tried = std::fopen(mark.c_str(), "r")) {
            std::fclose(tried);
        } else {
            if (std::FILE* made = std::fopen(mark.c_str(), "w")) std::fclose(made);
            return SV_CANNOT_OPEN;
        }
    }
    open->handle = std::make_unique<Handle>().release();  // decClose takes it back
    open->lengthMs = 5000;
    return SV_OK;
}

extern "C" SV_EXPORT int32_t decRead(decReadRec* read) {
    ++static_cast<Handle*>(read->handle)->reads;
    read->frames = 0;
    return 0;
}

extern "C" SV_EXPORT int32_t decSeek(decSeekRec*) {
    return 0;
}

extern "C" SV_EXPORT int32_t decClose(decCloseRec* close) {
    const std::unique_ptr<Handle> handle(static_cast<Handle*>(close->handle));
    sv::debugLinef("tdec reads %d", handle->reads);
    return 0;
}
