// A language unit: the lookup of "Key###Default" texts in one language file
// of one language. The front end has one (file "messages.dat"), the engine
// another ("engine.dat"); both behave alike.
//
// Lookups that find no entry answer the default and record it; the records
// are appended to the file by the next switch, by writeBack() or by the
// unit's end, so running the program fills a language file with every text
// it needed. The file is only ever extended: the additions are appended to
// the file as it is on disk then, through a temporary file and a rename, so
// edits made meanwhile stay and a failed write changes nothing.
//
// Thread safety: every member may be called from any thread; one mutex
// guards the unit's state, and answers are copies, so a switch never frees
// text a lookup still reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/language_text.h"
#include "platform/mutex.h"

namespace sv {

class SV_EXPORT LanguageUnit {
  public:
    // No language folder and no file: every lookup answers its default.
    LanguageUnit() = default;
    // Writes the additions back.
    ~LanguageUnit();
    LanguageUnit(const LanguageUnit&) = delete;
    LanguageUnit& operator=(const LanguageUnit&) = delete;

    // Writes the additions back, then reads folder/language/fileName and the
    // language number ("ID" of section "Common" of folder/language/info.dat,
    // hexadecimal, 0 when missing or not a number). A missing or unreadable
    // file leaves the unit without text: lookups answer defaults and record
    // nothing.
    void setLanguage(std::string folder, std::string language, std::string fileName)
        EXCLUDES(mutex_);

    // The translation of a "Key###Default" text, or its default; a text
    // without "###" as it is.
    std::string localize(std::string_view keyed) EXCLUDES(mutex_);

    // localize() of a template, then its placeholders filled with the
    // arguments in order (platform/text_template.h). A translation whose
    // placeholders differ from the default's is not used.
    std::string format(std::string_view keyed, const std::vector<std::string_view>& arguments)
        EXCLUDES(mutex_);

    // The word for files after a number: for "ru" by the Russian plural
    // rules, else the translations of "NFile###file" (1) and "NFiles###files".
    std::string pluralOfFile(int64_t count) EXCLUDES(mutex_);

    // Appends the additions made since the file was read; true when there
    // were none or they were written. The additions are dropped either way.
    bool writeBack() EXCLUDES(mutex_);

    std::string folder() const EXCLUDES(mutex_);
    std::string language() const EXCLUDES(mutex_);
    uint32_t languageId() const EXCLUDES(mutex_);

  private:
    std::string filePath() const REQUIRES(mutex_);
    bool writeBackLocked() REQUIRES(mutex_);
    std::optional<LanguageEntry> lookup(std::string_view keyed) REQUIRES(mutex_);

    mutable Mutex mutex_;
    std::string folder_ GUARDED_BY(mutex_);
    std::string language_ GUARDED_BY(mutex_) = "en";
    std::string fileName_ GUARDED_BY(mutex_);
    uint32_t languageId_ GUARDED_BY(mutex_) = 0;
    std::optional<LanguageText> text_ GUARDED_BY(mutex_);  // none: no file was read
    std::vector<LanguageEntry> additions_ GUARDED_BY(mutex_);
};

// The language number of an "ID" value: up to eight hexadecimal digits and
// nothing else, else 0.
SV_EXPORT uint32_t parseLanguageId(std::string_view value);

// The Russian word for files after `count`: "файл", "файла" or "файлов".
SV_EXPORT std::string_view russianFileWord(int64_t count);

}  // namespace sv
