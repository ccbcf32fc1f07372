// What the files of engine/describe share: the record cache, the records
// descriptions keep in it, the sources of descriptions and the file scanner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sv::engine {

// ---- Records of descriptions (cache_records.cpp) ----------------------------

// Texts are cut so that their terminator fits the fixed fields they travel
// in: descriptions 256 bytes, tag-information texts 4096.
inline constexpr size_t kDescriptionMaxBytes = 255;
inline constexpr size_t kInfoTextMaxBytes = 4095;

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
