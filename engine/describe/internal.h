// What the files of engine/describe share: descriptions of files, the
// tag-information text, the records they keep in the record cache, the
// record cache itself and the file scanner. Nothing here crosses the
// library's boundary; the exports are in engine/engine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sv::engine {

// ---- Descriptions -------------------------------------------------------------------------
// Every text below is UTF-8 and already cut to its buffer on a character
// boundary: a description to kDescriptionBytes - 1 bytes, a tag-information
// text to kTagInfoBytes - 1.

inline constexpr size_t kDescriptionBytes = 256;
inline constexpr size_t kTagInfoBytes = 4096;

// The five standard values of a tag-information text. track 0 means none.
struct TagFields {
    std::string title, artist, album, year;
    int32_t track = 0;

    bool anySet() const {
        return !title.empty() || !artist.empty() || !album.empty() || !year.empty() || track != 0;
    }
};

// A decimal integer that is the whole text ("07" -> 7); nothing for "7/12",
// "", " 7" or a number outside int32.
std::optional<int32_t> plainInteger(std::string_view text);

// The five-line text "title=...\nartist=...\nalbum=...\nyear=...\ntrack=N".
// Line breaks and other control characters inside a value become spaces, so
// a value can never add a key of its own.
std::string tagInfoText(const TagFields& fields);

// The tag-information text from the file's ID3v2 tag, completed from its
// ID3v1 tag; empty when neither gives any of the five values.
std::string tagTextOfFile(std::string_view fileName);

// The tag-information text the decoders and input plug-ins give for the file
// (checkFile with SV_CHECK_TAG_INFO); empty when nobody answers with one.
std::string decoderInfoText(std::string_view fileName);

// The description a tag-information text gives through the title format of
// the setting "tagFmt"; empty when the text holds nothing or the format
// gives nothing.
std::string formatDescription(std::string_view tagText, std::string_view fileName);

// The description of the file in the description files of its folder
// ("descript.ion", "files.bbs", "0index", "00index"); empty when none has it.
std::string descriptionFromFiles(std::string_view fileName);

// The name part of the file name without its extension (fastDesc).
std::string fastDescription(std::string_view fileName);

// The plug-ins' file-system hook: operation 1 asks for the file's description
// (a plug-in answering 0 with a text owns it); operation 2 offers a new
// description, true when a plug-in stored it.
std::optional<std::string> descriptionFromPlugins(std::string_view fileName);
bool storeDescriptionInPlugins(std::string_view fileName, std::string_view description);

// ---- Records of descriptions (cache_records.cpp) ----------------------------

// A stamp that never goes stale (records of read-only media).
inline constexpr uint64_t kAlwaysValidStamp = ~uint64_t{0};

uint64_t fileTimeNow();
// The file's last write as a FILETIME; nothing when the file cannot be found.
std::optional<uint64_t> lastWriteFileTime(std::string_view file);
// Always valid for files on CD drives and optical media, else the time now.
uint64_t stampForNewRecord(std::string_view file);
// Valid when always valid, or when the file exists and was not written after
// the stamp.
bool stampStillValid(uint64_t stamp, std::string_view file);

inline constexpr std::string_view kDescRecordKind = "DESC";
inline constexpr std::string_view kInfoRecordKind = "INFO";

struct DescRecord {
    uint64_t stamp = 0;
    std::string text;
};
struct InfoRecord {
    int32_t sizeKB = 0;
    int32_t timeMs = 0;
    uint64_t stamp = 0;
    std::string text;
};

std::string encodeDescRecord(const DescRecord& record);
std::optional<DescRecord> decodeDescRecord(std::string_view bytes);
std::string encodeInfoRecord(const InfoRecord& record);
std::optional<InfoRecord> decodeInfoRecord(std::string_view bytes);

}  // namespace sv::engine
