// One language text file ("messages.dat", "engine.dat", a window's ".lng"):
// lines "key=text", ended by CR LF, LF or CR; the text runs from the first '='
// after the key to the end of the line (or a zero byte) and may hold further
// '='; keys are case-sensitive and the first entry of a key wins; other lines
// are ignored. Files are UTF-8; one that is not is read in the language's
// legacy code page (Windows-1251 for "ru", else Windows-1252).
//
// This module only parses and composes bytes; the language unit
// (platform/language.h) and the window translation do the file work.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace sv {

struct LanguageEntry {
    std::string key;
    std::string text;
    bool operator==(const LanguageEntry&) const = default;
};

// A localisable text "Key###Default" split at its first "###"; nothing for a
// text without "###", which is shown as it is.
SV_EXPORT std::optional<LanguageEntry> splitKeyedText(std::string_view keyed);

// The legacy code page a language's files are read in when not UTF-8.
SV_EXPORT const char* legacyCharsetOf(std::string_view language);

// Whether an entry can be written as one line that reads back the same: no
// line break and no zero byte in the key or the text.
SV_EXPORT bool canRecordEntry(std::string_view key, std::string_view text);

class SV_EXPORT LanguageText {
  public:
    LanguageText() = default;
    // `bytes` in UTF-8 or else in the language's legacy code page.
    static LanguageText parse(std::string_view bytes, std::string_view language);

    // The text of the first entry of `key`.
    std::optional<std::string> find(std::string_view key) const;
    // Adds an entry unless the key has one; the file is not touched.
    void add(std::string_view key, std::string_view text);
    // The file was not UTF-8 and was read in its legacy code page.
    bool wasLegacy() const { return legacy_; }

    // The bytes of a file that holds `fileBytes` followed by the additions
    // whose keys it lacks, one line "key=text" CR LF each. A legacy file is
    // converted to UTF-8 (its additions too), so the result is always UTF-8.
    static std::string withAdditions(std::string_view fileBytes, std::string_view language,
                                     const std::vector<LanguageEntry>& additions);

  private:
    // The line's entry text for a key that holds no '=': what follows the
    // first '=' of the line, cut at a zero byte.
    std::unordered_map<std::string, std::string> firstEntries_;
    // Every line, for keys that hold '=' themselves (rare; searched in order).
    std::vector<std::string> lines_;
    bool legacy_ = false;
};

}  // namespace sv
