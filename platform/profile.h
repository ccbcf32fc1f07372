// INI profile files with the host's profile semantics: "[section]" headers and
// "key=value" lines; section and key names compare without case and are
// trimmed; values are trimmed and lose one pair of matching surrounding quotes
// on reading. Every other line (comments, blank lines, junk) and the file's
// line endings and UTF-8 byte-order mark are kept byte for byte on rewrite.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace sv {

class SV_EXPORT ProfileFile {
  public:
    // A missing file gives an empty profile; a file that exists but cannot be
    // read gives nothing (and *error says why), so it is never overwritten.
    static std::optional<ProfileFile> load(std::string path, std::string* error = nullptr);
    // A profile from text already in memory; save() writes it to `path`.
    static ProfileFile parse(std::string path, std::string_view content);

    const std::string& path() const { return path_; }
    std::string text() const;  // the file as save() writes it

    // Reading. With duplicates the first section and the first key win.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string valueOr(std::string_view section, std::string_view key,
                        std::string_view fallback) const;
    // A decimal number with an optional sign; what follows the digits is
    // ignored. The fallback when the key is absent or does not start with one.
    int64_t integer(std::string_view section, std::string_view key, int64_t fallback) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> section(std::string_view section) const;

    // Changes in memory, kept until save(). False for names and values that
    // the format cannot hold (line breaks, a ']' in a section name, an '=' in a
    // key name, an empty key name) and for deletes of what does not exist.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    bool deleteKey(std::string_view section, std::string_view key);
    bool deleteSection(std::string_view section);

    // Writes the file atomically. On failure the file and this object stay as
    // they were and *error says why.
    bool save(std::string* error = nullptr) const;

  private:
    struct Line {
        std::string text;    // without its ending
        std::string ending;  // "\n", "\r\n" or "" for a last line without one
    };
    struct SectionRange {
        size_t header;  // index of the header line
        size_t end;     // one past its last line
    };

    ProfileFile() = default;
    std::optional<SectionRange> findSection(std::string_view name) const;
    std::optional<size_t> findKey(const SectionRange& range, std::string_view key) const;
    const std::string& newLineEnding() const;

    std::string path_;
    bool byteOrderMark_ = false;
    std::vector<Line> lines_;
};

// Load, read or change, save: safe to call from several threads on one file.
// A write holds the lock file "<file>.lock" (platform/file_lock.h) from load
// to save, so writers in other processes lose nothing either. Reading a
// missing or unreadable file gives the fallback.
SV_EXPORT std::string readProfileString(const std::string& path, std::string_view section,
                                        std::string_view key, std::string_view fallback);
SV_EXPORT int64_t readProfileInteger(const std::string& path, std::string_view section,
                                     std::string_view key, int64_t fallback);
SV_EXPORT bool writeProfileString(const std::string& path, std::string_view section,
                                  std::string_view key, std::string_view value);

}  // namespace sv
