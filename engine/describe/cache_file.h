// One "svcache" file and the records it holds: "SVCH0005", then a serialised
// engine string list with one item per record (the media file's name part
// and the kind, each zero-terminated, an int32 data length, the data).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sv::engine {

inline constexpr std::string_view kCacheFileMagic = "SVCH0005";

// The records of one cache file in their stored order. A record is named by
// the name part, matched byte for byte, and the kind, matched without case;
// each pair appears once.
class CacheRecords {
  public:
    struct Record {
        std::string name;
        std::string kind;
        std::string data;
        bool operator==(const Record&) const = default;
    };

    const std::string* find(std::string_view name, std::string_view kind) const;
    // Replaces the record's data in place (its kind keeps its stored case) or
    // appends a new record.
    void set(std::string_view name, std::string_view kind, std::string_view data);
    // Whether there was such a record.
    bool erase(std::string_view name, std::string_view kind);

    const std::vector<Record>& records() const { return records_; }
    bool empty() const { return records_.empty(); }

  private:
    static std::string keyOf(std::string_view name, std::string_view kind);

    std::vector<Record> records_;
    // keyOf(name, kind) -> position in records_.
    std::unordered_map<std::string, size_t> positions_;
};

// The records of a cache file; nothing when there is no file. A file that is
// not a regular file, is unreadable, has another magic, or whose list or any
// item is damaged counts as empty: it comes from a memory stick or a share
// as often as from us, so every size and offset is checked and nothing is
// read outside what the file holds. Of a pair stored twice the first counts.
std::optional<CacheRecords> readCacheFile(const std::string& path);

// Writes the records through a temporary file renamed over the old one; on
// failure the old file stays and the result is false.
bool writeCacheFile(const std::string& path, const CacheRecords& records);

}  // namespace sv::engine
