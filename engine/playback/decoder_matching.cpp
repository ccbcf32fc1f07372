// File matching: the candidate list for a file name, checkFile, and the rules
// by which the decoder host chooses a player and opens a decoder library.
//
// Rules kept here:
//  - every decoder and every plug-in not flagged hidden stands in a candidate
//    list exactly once, claimants listing the extension first;
//  - a claimant always sees a record cleared but for the file name and the
//    caller's request flags, so no answer leaks from one claimant to the next;
//  - playlists and folders are nobody's: checkFile answers for them itself;
//  - a claimant that faults is reported and passed over, never the end of
//    the caller (decoders read outside files).
// The registry's records stay in place until freePlugins, so candidates hold
// pointers to them; the registry's lists are read through its lookups.
#include "engine/playback/decoder_matching.h"
#include "engine/playlist/internal.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/runtime/diagnostics.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

std::string lowerExtension(std::string_view fileName) {
    return lowerCase(path::extension(fileName));
}

// Playlist files (by the playlist model's extensions), and folders as the
// playlist model sees them: a bare drive "C:" or a name that is a directory.
bool isPlaylistOrFolder(const char* fileName) {
    const std::string_view name(fileName);
    if (isPlaylistExtension(name)) return true;
    if (name.size() == 2 && name[1] == ':') return true;
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(name), error);
}

std::vector<pluginRec*> decoderRecords() {
    std::vector<pluginRec*> records;
    const int32_t count = decoderCount();
    for (int32_t i = 0; i < count; ++i)
        if (pluginRec* record = decoderInfoByNum(i)) records.push_back(record);
    return records;
}

std::vector<pluginRec*> visiblePluginRecords() {
    std::vector<pluginRec*> records;
    const int32_t count = pluginCount();
    for (int32_t i = 0; i < count; ++i) {
        pluginRec* record = pluginInfoByNum(i);
        if (record && !(record->kindFlags & SV_PLUGIN_HIDDEN)) records.push_back(record);
    }
    return records;
}

void appendGroup(std::vector<Candidate>& list, const std::vector<pluginRec*>& records, bool decoder,
                 std::string_view extension, bool listed) {
    for (pluginRec* record : records)
        if (listContains(record->extensions, extension) == listed)
            list.push_back({record, decoder});
}

const char* shownName(const pluginRec& record) {
    return record.fileName[0] ? record.fileName : record.name;
}

// The claim record of the open path: the file name and SV_CHECK_OPEN, nothing else.
int32_t askToOpen(const Candidate& candidate, const char* fileName) {
    auto file = std::make_unique<checkFileRec>();
    file->fileName = fileName;
    file->request = SV_CHECK_OPEN;
    return askCandidate(candidate, *file);
}

template <class Proc>
Proc entryPoint(const pluginRec& decoder, const char* name) {
    return decoder.module ? reinterpret_cast<Proc>(dlsym(decoder.module, name)) : nullptr;
}

}  // namespace

bool listContains(std::string_view list, std::string_view extension) {
    const std::string haystack = " ," + std::string(list) + ",";
    const std::string needle = "," + std::string(extension) + ",";
    return haystack.find(needle) != std::string::npos;
}

std::vector<Candidate> candidatesFor(std::string_view fileName) {
    const std::string extension = lowerExtension(fileName);
    const std::vector<pluginRec*> decoders = decoderRecords();
    const std::vector<pluginRec*> plugins = visiblePluginRecords();
    std::vector<Candidate> list;
    list.reserve(decoders.size() + plugins.size());
    appendGroup(list, decoders, true, extension, true);
    appendGroup(list, plugins, false, extension, true);
    appendGroup(list, decoders, true, extension, false);
    appendGroup(list, plugins, false, extension, false);
    return list;
}

int32_t askCandidate(const Candidate& candidate, checkFileRec& file) {
    const inCheckFileProc claim = candidate.record->inCheckFile;
    if (!claim) return SV_NOT_MINE;
    int32_t answer = SV_NOT_MINE;
    SvExceptionRecord fault{};
    if (!runGuarded([&] { answer = claim(&file); }, fault)) {
        debugLinef("%s: %s in inCheckFile", shownName(*candidate.record),
                   describeException(fault).c_str());
        return SV_NOT_MINE;
    }
    return answer;
}

bool canPlay(const Candidate& candidate) {
    const int32_t kind = candidate.record->kindFlags;
    return (kind & (SV_PLUGIN_INPUT | SV_PLUGIN_DECODER)) && !(kind & SV_PLUGIN_HIDDEN) &&
           candidate.record->inCheckFile;
}

std::optional<size_t> choosePlayer(const std::vector<Candidate>& candidates, const char* fileName,
                                   size_t from) {
    if (!fileName) return std::nullopt;
    for (size_t i = from; i < candidates.size(); ++i)
        if (canPlay(candidates[i]) && askToOpen(candidates[i], fileName) == SV_OK) return i;
    return std::nullopt;
}

pluginRec* chooseDecoder(const char* fileName) {
    if (!fileName) return nullptr;
    for (pluginRec* record : decoderRecords())
        if (askToOpen({record, true}, fileName) == SV_OK) return record;
    return nullptr;
}

std::optional<DecoderEntries> decoderEntries(const pluginRec& decoder) {
    DecoderEntries entries{
        entryPoint<decOpenProc>(decoder, "decOpen"),
        entryPoint<decReadProc>(decoder, "decRead"),
        entryPoint<decSeekProc>(decoder, "decSeek"),
        entryPoint<decCloseProc>(decoder, "decClose"),
    };
    if (!entries.open || !entries.read || !entries.seek || !entries.close) return std::nullopt;
    return entries;
}

std::optional<OpenedDecoder> openWithDecoder(const pluginRec& decoder, const char* fileName,
                                             int32_t outputRate) {
    const std::optional<DecoderEntries> entries = decoderEntries(decoder);
    if (!entries || !fileName) return std::nullopt;
    decOpenRec open{};
    open.fileName = fileName;
    open.flags = configBool("PreferFP", kTrue) ? SV_DEC_PREFER_FP : 0;
    open.rate = outputRate;
    int32_t result = -1;
    SvExceptionRecord fault{};
    if (!runGuarded([&] { result = entries->open(&open); }, fault)) {
        debugLinef("%s: %s in decOpen", shownName(decoder), describeException(fault).c_str());
        return std::nullopt;
    }
    if (result != SV_OK) return std::nullopt;
    return OpenedDecoder{*entries, open.handle, open.lengthMs, !(open.flags & SV_DEC_NOT_SEEKABLE)};
}

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT int32_t checkFile(checkFileRec* file) {
    if (!file || !file->fileName) return SV_NOT_MINE;
    return sv::boundaryGuard("checkFile", SV_NOT_MINE, [&] {
        if (isPlaylistOrFolder(file->fileName)) return SV_NOT_MINE;
        const char* fileName = file->fileName;
        const int32_t request = file->request;
        for (const Candidate& candidate : candidatesFor(fileName)) {
            if (!candidate.record->inCheckFile) continue;
            std::memset(file, 0, sizeof *file);
            file->fileName = fileName;
            file->request = request;
            const int32_t answer = askCandidate(candidate, *file);
            if (answer == SV_NOT_MINE) continue;
            if (candidate.decoder) file->result |= SV_CHECKED_DECODER;
            return answer;
        }
        return SV_NOT_MINE;
    });
}
