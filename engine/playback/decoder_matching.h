// Which decoder or input plug-in handles a file: the candidate list, the
// claim call, and the way the decoder host chooses and opens a decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/plugin_api.h"

namespace sv::engine {

// A decoder library or a plug-in that may be offered a file. The record stays
// where it is until freePlugins.
struct Candidate {
    pluginRec* record;
    bool decoder;  // from the decoder list
};

// Whether an extension list ".mp3,.mp2" holds the extension (lower case, with
// its dot, possibly empty): "," + extension + "," occurs in " ," + list + ",".
// The list is compared as stored.
bool listContains(std::string_view list, std::string_view extension);

// Every decoder and every plug-in not flagged hidden, once each: decoders
// listing the file's lower-cased extension, plug-ins listing it, the other
// decoders, the other plug-ins; registry order within each group.
std::vector<Candidate> candidatesFor(std::string_view fileName);

// Offers the record to one claimant, under the fault guard: its answer, or
// SV_NOT_MINE when it has no inCheckFile or faults (reported on the debug output).
int32_t askCandidate(const Candidate& candidate, checkFileRec& file);

// Whether a candidate may play files: kind 0x01 or 0x40, not hidden, with inCheckFile.
bool canPlay(const Candidate& candidate);

// The position of the first candidate at or after `from` that can play and
// answers 0 to a record holding only the file name and SV_CHECK_OPEN.
std::optional<size_t> choosePlayer(const std::vector<Candidate>& candidates, const char* fileName,
                                   size_t from);

// The decoder host's choice when it was given no decoder: the first decoder
// of the decoder list that answers 0 to SV_CHECK_OPEN; null when none does.
pluginRec* chooseDecoder(const char* fileName);

// The four decoding entry points of a decoder library, looked up by name.
struct DecoderEntries {
    decOpenProc open;
    decReadProc read;
    decSeekProc seek;
    decCloseProc close;
};
std::optional<DecoderEntries> decoderEntries(const pluginRec& decoder);

// A file opened with a decoder library.
struct OpenedDecoder {
    DecoderEntries entries;
    void* handle;
    int32_t lengthMs;
    bool seekable;
};

// Looks up the entry points and calls decOpen with the file name, the
// "PreferFP" setting (default on) and the output rate. Nothing when an entry
// point is missing, decOpen fails or faults.
std::optional<OpenedDecoder> openWithDecoder(const pluginRec& decoder, const char* fileName,
                                             int32_t outputRate);

}  // namespace sv::engine
