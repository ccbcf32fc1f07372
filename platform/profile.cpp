// INI profile files. The file is held as its lines with their own endings and
// classified on each use, so every line that is not touched is written back
// exactly as it was read; a change edits, inserts or removes whole lines.
#include "platform/profile.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/file_lock.h"
#include "platform/immortal.h"
#include "platform/text.h"

namespace sv {

namespace {

// The UTF-8 byte order mark: parse strips it and remembers it, and text writes it back.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// Only spaces and tabs are trimmed, so a '\r' left inside a line would stay. "  a b\t" gives "a
// b", and an all-blank text gives an empty view.
std::string_view trimBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Only a matching pair of the same quote is removed: "'x'" gives x, while "\"x'" and a lone "\""
// come back unchanged.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

enum class LineKind { Section, Key, Other };

struct Classified {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // a key's value, trimmed, quotes still on
};

// A line is recomputed on each call and never cached. "[a] x" is section "a", since text after ']'
// is ignored. "  Vol = 5 " is key "Vol" with value "5". A comment, a header without ']', a line
// with no '=', or an empty name like "=5" is Other.
Classified classify(std::string_view line) {
    std::string_view trimmed = trimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return {};
    if (trimmed.front() == '[') {
        size_t close = trimmed.find(']');
        if (close == std::string_view::npos) return {};
        return {LineKind::Section, trimBlanks(trimmed.substr(1, close - 1)), {}};
    }
    size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return {};
    std::string_view key = trimBlanks(trimmed.substr(0, equals));
    if (key.empty()) return {};
    return {LineKind::Key, key, trimBlanks(trimmed.substr(equals + 1))};
}

// A key name that would read back as something else is refused.
bool isWritableKey(std::string_view key) {
    // A leading '[' would read back as a header, ';' or '#' as a comment, and an '=' or a line
    // break would split the line differently.
    return !key.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';' && key.front() != '#';
}

bool isWritableSection(std::string_view section) {
    // A ']' inside the name would end the header early when it is read back.
    return !section.empty() && !hasLineBreak(section) &&
           section.find(']') == std::string_view::npos;
}

// from_chars rejects a leading '+', so a single one is dropped first. Only the leading digits are
// read: "12abc" gives 12. "abc", or a number out of int64_t range, gives nothing.
std::optional<int64_t> leadingInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    return value;
}

template <class Names>
bool containsNoCase(const Names& names, std::string_view name) {
    for (const auto& existing : names)
        if (equalsNoCase(existing, name)) return true;
    return false;
}

// One lock per file for the load-change-save functions of this process.
std::mutex& fileLock(const std::string& path) {
    // Each mutex has its own allocation and entries are never erased, so the reference returned
    // stays valid after tableLock is released.
    static std::mutex tableLock;
    static Immortal<std::map<std::string, std::unique_ptr<std::mutex>>> locks;  // by tableLock
    std::error_code ignored;
    // Normalising makes "a.ini" and "./a.ini" share one mutex; if absolute fails, the key is empty
    // and the raw path is used.
    std::string key = std::filesystem::absolute(path, ignored).lexically_normal().string();
    std::lock_guard lock(tableLock);
    auto& slot = (*locks)[key.empty() ? path : key];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

}  // namespace

std::optional<ProfileFile> ProfileFile::load(std::string path, std::string* error) {
    std::string reason;
    std::optional<std::string> content = readWholeFile(path, &reason);
    // A missing file loads as an empty profile, so a later write can create it. This depends on
    // the errno that readWholeFile leaves.
    if (content) return parse(std::move(path), *content);
    if (errno == ENOENT) return parse(std::move(path), "");
    if (error) *error = std::move(reason);
    return std::nullopt;
}

// Lines split on '\n'. A '\r' just before it becomes part of a "\r\n" ending, and a final line
// with no newline gets an empty ending. So "a\r\nb" gives ("a","\r\n") and ("b",""), and empty
// content gives no lines.
ProfileFile ProfileFile::parse(std::string path, std::string_view content) {
    ProfileFile profile;
    profile.path_ = std::move(path);
    if (content.starts_with(kByteOrderMark)) {
        profile.byteOrderMark_ = true;
        content.remove_prefix(kByteOrderMark.size());
    }
    while (!content.empty()) {
        size_t newline = content.find('\n');
        if (newline == std::string_view::npos) {
            profile.lines_.push_back({std::string(content), ""});
            break;
        }
        std::string_view text = content.substr(0, newline);
        bool crlf = !text.empty() && text.back() == '\r';
        if (crlf) text.remove_suffix(1);
        profile.lines_.push_back({std::string(text), crlf ? "\r\n" : "\n"});
        content.remove_prefix(newline + 1);
    }
    return profile;
}

std::string ProfileFile::text() const {
    std::string out = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
    for (const Line& line : lines_) out += line.text + line.ending;
    return out;
}

// New lines follow the file's first ending; a new file gets LF.
const std::string& ProfileFile::newLineEnding() const {
    // The static is what lets a reference be returned when no line has an ending.
    static const std::string lf = "\n";
    for (const Line& line : lines_)
        if (!line.ending.empty()) return line.ending;
    return lf;
}

// Only the first header with the name counts, matched without regard to case. Its range ends at
// the next header of any name, or at the end of the file. With "[A]" at 0 and "[B]" at 3, A is
// {0,3}.
std::optional<ProfileFile::SectionRange> ProfileFile::findSection(std::string_view name) const {
    name = trimBlanks(name);
    std::optional<SectionRange> range;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Classified line = classify(lines_[i].text);
        if (line.kind != LineKind::Section) continue;
        if (range) {
            range->end = i;
            return range;
        }
        if (equalsNoCase(line.name, name)) range = SectionRange{i, lines_.size()};
    }
    return range;
}

std::optional<size_t> ProfileFile::findKey(const SectionRange& range, std::string_view key) const {
    key = trimBlanks(key);
    // The first matching key wins, so a later duplicate in the range is never read.
    for (size_t i = range.header + 1; i < range.end; ++i) {
        Classified line = classify(lines_[i].text);
        if (line.kind == LineKind::Key && equalsNoCase(line.name, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::value(std::string_view section,
                                              std::string_view key) const {
    auto range = findSection(section);
    auto at = range ? findKey(*range, key) : std::nullopt;
    if (!at) return std::nullopt;
    // Classifying again yields the value text still in quotes; only the result is unquoted.
    return std::string(unquote(classify(lines_[*at].text).value));
}

std::string ProfileFile::valueOr(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
    return value(section, key).value_or(std::string(fallback));
}

int64_t ProfileFile::integer(std::string_view section, std::string_view key,
                             int64_t fallback) const {
    std::optional<std::string> text = value(section, key);
    // A value that is present but does not parse falls back just like a missing one.
    std::optional<int64_t> number = text ? leadingInteger(*text) : std::nullopt;
    return number.value_or(fallback);
}

std::vector<std::string> ProfileFile::sectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        Classified classified = classify(line.text);
        // Names repeated in any case are listed once, with the spelling first seen.
        if (classified.kind == LineKind::Section && !containsNoCase(names, classified.name))
            names.emplace_back(classified.name);
    }
    return names;
}

std::vector<std::string> ProfileFile::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    // This goes through section(), so duplicate keys appear once.
    for (auto& [key, value] : this->section(section)) names.push_back(key);
    return names;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::section(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    auto range = findSection(section);
    if (!range) return entries;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        Classified line = classify(lines_[i].text);
        if (line.kind != LineKind::Key) continue;
        bool seen = false;
        // The first occurrence wins, matching what findKey and value return.
        for (const auto& entry : entries) seen = seen || equalsNoCase(entry.first, line.name);
        if (!seen) entries.emplace_back(line.name, unquote(line.value));
    }
    return entries;
}

bool ProfileFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    // A refused name, or a value with a line break, returns false and leaves the lines untouched.
    if (!isWritableSection(section) || !isWritableKey(key) || hasLineBreak(value)) return false;

    auto range = findSection(section);
    if (auto at = range ? findKey(*range, key) : std::nullopt) {
        // The name and the blanks around '=' stay as the user wrote them.
        std::string& text = lines_[*at].text;
        // classify found this line's first '=', so the find always succeeds.
        size_t valueStart = text.find('=') + 1;
        // The blanks after '=' stay only when a value follows. If "a = 1" is set to 2 it gives "a
        // = 2". An empty value gives "a =". With "a =  " set to 2, npos is clamped to the size,
        // giving "a =  2".
        if (!value.empty())
            valueStart = std::min(text.find_first_not_of(kBlanks, valueStart), text.size());
        text.replace(valueStart, std::string::npos, value);
        return true;
    }

    std::string keyLine = std::string(key) + "=" + std::string(value);
    // A last line that had no ending gets one first, or the new line would be glued onto it in
    // text().
    auto insertAt = [this](size_t index, std::string text) {
        if (index > 0 && lines_[index - 1].ending.empty())
            lines_[index - 1].ending = newLineEnding();
        lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(index),
                      {std::move(text), newLineEnding()});
    };
    if (range) {
        // The new key goes after the section's last key, or right after the header when there is
        // none. Comments and blank lines that trail the keys stay below it.
        size_t after = range->header;
        for (size_t i = range->header + 1; i < range->end; ++i)
            if (classify(lines_[i].text).kind == LineKind::Key) after = i;
        insertAt(after + 1, std::move(keyLine));
        return true;
    }
    // A new section is set off by a blank line unless the file is empty or already ends in one.
    if (!lines_.empty() && !trimBlanks(lines_.back().text).empty()) insertAt(lines_.size(), "");
    insertAt(lines_.size(), "[" + std::string(section) + "]");
    insertAt(lines_.size(), std::move(keyLine));
    return true;
}

bool ProfileFile::deleteKey(std::string_view section, std::string_view key) {
    auto range = findSection(section);
    if (!range || !findKey(*range, key)) return false;
    // Duplicates go too, or the next one would show through.
    for (size_t i = range->end; i-- > range->header + 1;) {
        Classified line = classify(lines_[i].text);
        if (line.kind == LineKind::Key && equalsNoCase(line.name, trimBlanks(key)))
            lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(i));
    }
    return true;
}

bool ProfileFile::deleteSection(std::string_view section) {
    bool found = false;
    // findSection sees only the first match, so the loop repeats until none is left. Each pass
    // removes the header and every line up to the next header, comments included.
    while (auto range = findSection(section)) {
        lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<ptrdiff_t>(range->end));
        found = true;
    }
    return found;
}

bool ProfileFile::save(std::string* error) const {
    return writeFileAtomically(path_, text(), error);
}

std::string readProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    // Reads take no lock; they see either the file before a save or the file after it, as much as
    // writeFileAtomically provides.
    std::optional<ProfileFile> profile = ProfileFile::load(path);
    return profile ? profile->valueOr(section, key, fallback) : std::string(fallback);
}

int64_t readProfileInteger(const std::string& path, std::string_view section, std::string_view key,
                           int64_t fallback) {
    std::optional<ProfileFile> profile = ProfileFile::load(path);
    return profile ? profile->integer(section, key, fallback) : fallback;
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
    // The process-wide mutex is taken before the lock file, so threads of this process queue on
    // the mutex. Load, change and save then run as one step against other writers.
    std::lock_guard lock(fileLock(path));
    const FileLock writer(lockPathFor(path));  // and against other processes
    std::string error;
    std::optional<ProfileFile> profile = ProfileFile::load(path, &error);
    if (!profile) {
        // Reached only for failures other than a missing file, which loads as empty.
        debugLinef("profile: %s; '%s' stays unchanged", error.c_str(), path.c_str());
        return false;
    }
    std::string before = profile->text();
    if (!profile->setValue(section, key, value)) return false;
    // An unchanged text, such as setting the value already there, skips the write and reports
    // success.
    if (profile->text() == before) return true;
    if (!profile->save(&error)) {
        debugLinef("profile: %s", error.c_str());
        return false;
    }
    return true;
}

}  // namespace sv
