// The language unit. Rules kept here:
// - mutex_ guards every field; file work during a switch or a write-back
//   holds it too, so a lookup sees the old language or the new one whole.
// - The file on disk is never truncated or replaced by the unit's own copy:
//   a write-back reads the file as it is now and writes it back extended.
// - A file larger than kMaxFileBytes, or not a regular file, is not read.
#include "platform/language.h"

#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/text_template.h"

namespace sv {

namespace {

constexpr size_t kMaxFileBytes = 16u << 20;
constexpr size_t kMaxIdLength = 64;

// A language code or file name comes from the settings: it names one entry of
// its folder and never climbs out of it.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

LanguageUnit::~LanguageUnit() {
    writeBack();
}

std::string LanguageUnit::filePath() const {
    return folder_ + "/" + language_ + "/" + fileName_;
}

bool LanguageUnit::writeBackLocked() {
    if (additions_.empty()) return true;
    const std::vector<LanguageEntry> additions = std::move(additions_);
    additions_.clear();
    // The file as it is now; gone or unreadable, nothing is written.
    const auto current = readRegularFile(filePath(), kMaxFileBytes);
    if (!current) return false;
    const std::string extended = LanguageText::withAdditions(*current, language_, additions);
    if (extended == *current) return true;
    return writeFileAtomically(filePath(), extended);
}

bool LanguageUnit::writeBack() {
    MutexLock lock(mutex_);
    return writeBackLocked();
}

void LanguageUnit::setLanguage(std::string folder, std::string language, std::string fileName) {
    MutexLock lock(mutex_);
    writeBackLocked();
    folder_ = std::move(folder);
    language_ = std::move(language);
    fileName_ = std::move(fileName);
    text_.reset();
    languageId_ = 0;
    if (folder_.empty() || !isPlainName(language_) || !isPlainName(fileName_)) return;
    const std::string id =
        readProfileString(folder_ + "/" + language_ + "/info.dat", "Common", "ID", "");
    languageId_ = parseLanguageId(std::string_view(id).substr(0, kMaxIdLength));
    if (auto bytes = readRegularFile(filePath(), kMaxFileBytes))
        text_ = LanguageText::parse(*bytes, language_);
}

std::optional<LanguageEntry> LanguageUnit::lookup(std::string_view keyed) {
    auto entry = splitKeyedText(keyed);
    if (!entry || !text_) return entry;
    if (auto translation = text_->find(entry->key)) {
        entry->text = std::move(*translation);
        return entry;
    }
    // Recorded once: the next lookup finds the addition.
    if (canRecordEntry(entry->key, entry->text)) {
        text_->add(entry->key, entry->text);
        additions_.push_back(*entry);
    }
    return entry;
}

std::string LanguageUnit::localize(std::string_view keyed) {
    MutexLock lock(mutex_);
    auto entry = lookup(keyed);
    return entry ? std::move(entry->text) : std::string(keyed);
}

std::string LanguageUnit::format(std::string_view keyed,
                                 const std::vector<std::string_view>& arguments) {
    const auto entry = splitKeyedText(keyed);
    const std::string translation = localize(keyed);
    const std::string_view defaultText = entry ? std::string_view(entry->text) : keyed;
    return fillTemplate(templateToUse(translation, defaultText), arguments);
}

std::string LanguageUnit::pluralOfFile(int64_t count) {
    if (language() == "ru") return std::string(russianFileWord(count));
    return localize(count == 1 ? "NFile###file" : "NFiles###files");
}

std::string LanguageUnit::folder() const {
    MutexLock lock(mutex_);
    return folder_;
}

std::string LanguageUnit::language() const {
    MutexLock lock(mutex_);
    return language_;
}

uint32_t LanguageUnit::languageId() const {
    MutexLock lock(mutex_);
    return languageId_;
}

uint32_t parseLanguageId(std::string_view value) {
    if (value.empty() || value.size() > 8) return 0;
    uint32_t id = 0;
    for (char c : value) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return 0;
        id = id * 16 + digit;
    }
    return id;
}

std::string_view russianFileWord(int64_t count) {
    const uint64_t magnitude = count < 0 ? 0 - static_cast<uint64_t>(count) : count;
    const uint64_t lastTwo = magnitude % 100;
    const uint64_t last = lastTwo % 10;
    if (lastTwo >= 10 && lastTwo <= 19) return "файлов";
    if (last == 1) return "файл";
    if (last >= 2 && last <= 4) return "файла";
    return "файлов";
}

}  // namespace sv
