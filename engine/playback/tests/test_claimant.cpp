// Small claimants for the file-matching tests, built from this one file in
// several variants (TEST_CLAIMANT_VARIANT) and installed under these names:
//   1 tda.dec    - a decoder for ".mp3,.tda" with all four decoding entry points;
//   2 tdb.dec    - a decoder for ".mp3" with decOpen only (it cannot play);
//   3 tcrash.dec - a decoder for ".crash";
//   4 tin.s      - an input plug-in (kind 0x01) for ".mp3,.tin";
//   5 thid.s     - a hidden input plug-in (0x11) for ".mp3": never asked;
//   6 tplain.s   - a plug-in of kind 0 with inCheckFile, for ".tpl";
//   7 tvis.s     - a visualiser for ".mp3" without inCheckFile.
// Every claim call writes "asked NAME request=R clean=C" to the debug output.
// A claimant faults for a file whose name holds "crash-NAME", answers 0 for
// "claim-NAME", 5 for "fail-NAME", and otherwise 9, after scribbling over the record, so that the
// next claimant shows whether the engine cleared it.
#include <cstring>
#include <string>

#include "engine/plugin_api.h"
#include "platform/debug_output.h"
#include "platform/text.h"

namespace {

#if TEST_CLAIMANT_VARIANT == 1
constexpr const char* kName = "tda";
constexpr const char* kExtensions = ".mp3,.tda";
constexpr int32_t kKind = SV_PLUGIN_DECODER;
#elif TEST_CLAIMANT_VARIANT == 2
constexpr const char* kName = "tdb";
constexpr const char* kExtensions = ".mp3";
constexpr int32_t kKind = SV_PLUGIN_DECODER;
#elif TEST_CLAIMANT_VARIANT == 3
constexpr const char* kName = "tcrash";
constexpr const char* kExtensions = ".crash";
constexpr int32_t kKind = SV_PLUGIN_DECODER;
#elif TEST_CLAIMANT_VARIANT == 4
constexpr const char* kName = "tin";
constexpr const char* kExtensions = ".mp3,.tin";
constexpr int32_t kKind = SV_PLUGIN_INPUT;
#elif TEST_CLAIMANT_VARIANT == 5
constexpr const char* kName = "thid";
constexpr const char* kExtensions = ".mp3";
constexpr int32_t kKind = SV_PLUGIN_INPUT | SV_PLUGIN_HIDDEN;
#elif TEST_CLAIMANT_VARIANT == 6
constexpr const char* kName = "tplain";
constexpr const char* kExtensions = ".tpl";
constexpr int32_t kKind = 0;
#elif TEST_CLAIMANT_VARIANT == 7
constexpr const char* kName = "tvis";
constexpr const char* kExtensions = ".mp3";
constexpr int32_t kKind = SV_PLUGIN_VISUAL;
#endif

volatile uintptr_t nowhere = 16;

[[maybe_unused]] bool mentions(const char* fileName, const char* word) {
    return std::strstr(fileName, (std::string(word) + kName).c_str()) != nullptr;
}

// Everything but the file name and the request flags is zero.
[[maybe_unused]] bool isClean(const checkFileRec& file) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&file.result);
    const auto* end = reinterpret_cast<const unsigned char*>(&file + 1);
    for (; bytes < end; ++bytes)
        if (*bytes) return false;
    return true;
}

[[maybe_unused]] int32_t answer(checkFileRec* file) {
    sv::debugLinef("asked %s request=%d clean=%d", kName, file->request, isClean(*file) ? 1 : 0);
    if (mentions(file->fileName, "crash-")) *reinterpret_cast<volatile int*>(nowhere) = 1;
    if (mentions(file->fileName, "claim-")) {
        sv::copyToBuffer(file->typeDescription, sizeof file->typeDescription, kName);
        file->result = SV_CHECKED_ID3V1;
        return SV_OK;
    }
    if (mentions(file->fileName, "fail-")) return 5;
    sv::copyToBuffer(file->typeDescription, sizeof file->typeDescription, "left over");
    file->lengthMs = 99;
    file->result = 0x40;
    file->furtherResult = 1;
    return SV_NOT_MINE;
}

}  // namespace

extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    sv::copyToBuffer(info->description, sizeof info->description, kName);
    info->kindFlags = kKind;
    return 0;
}

extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    sv::copyToBuffer(info->extensions, sizeof info->extensions, kExtensions);
    return 0;
}

#if TEST_CLAIMANT_VARIANT != 7
extern "C" SV_EXPORT int32_t inCheckFile(checkFileRec* file) {
    return answer(file);
}
#endif

#if TEST_CLAIMANT_VARIANT >= 4
extern "C" SV_EXPORT int32_t comInit(comInitRec*) {
    return 0;
}  // never started by these tests
#endif

#if TEST_CLAIMANT_VARIANT == 1 || TEST_CLAIMANT_VARIANT == 2
extern "C" SV_EXPORT int32_t decOpen(decOpenRec* open) {
    sv::debugLinef("opened %s flags=%d rate=%d", kName, open->flags, open->rate);
    static int handle;
    open->handle = &handle;
    open->lengthMs = 1234;
    if (std::strstr(open->fileName, "unseekable")) open->flags |= SV_DEC_NOT_SEEKABLE;
    return SV_OK;
}
#endif

#if TEST_CLAIMANT_VARIANT == 1
extern "C" SV_EXPORT int32_t decRead(decReadRec* read) {
    read->frames = 0;
    return 1;
}
extern "C" SV_EXPORT int32_t decSeek(decSeekRec*) {
    return 0;
}
extern "C" SV_EXPORT int32_t decClose(decCloseRec*) {
    return 0;
}
#endif
