// The registry store's tree, its file format and its write-through.
//
// File format, one item a line, UTF-8, LF endings:
//   SONVEL-REGISTRY 1
//   [Software\Dranto\Common]      a key, by its full path; every key has a line
//   "name"=s:text                 a string value of the key above
//   "Count"=i:-12                 an integer value (int64, decimal)
//   "Blob"=b:0a1bff               a binary value (lower-case hex, two digits a byte)
//   ""=s:text                     the default value (empty name)
//   []                            the root key, written only when it has values
// Names and string texts escape \\ \" \n \r \t and other control bytes as \xHH;
// when a text is not valid UTF-8, its bytes from 0x80 up are \xHH too, so any
// bytes round-trip and the file stays readable text. Key names cannot hold
// control characters and need no escaping: the path runs to the last ']'.
//
// A damaged line is skipped and reported; the values after a damaged key line
// are skipped with it rather than given to the wrong key. Before the first
// rewrite of a damaged file its old bytes are kept in "<file>.damaged". A file
// that cannot be read, or that a newer version wrote, is never rewritten.
#include "platform/registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <variant>

#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/file_lock.h"
#include "platform/file_stamp.h"
#include "platform/host.h"
#include "platform/mutex.h"
#include "platform/text.h"

namespace sv {

namespace {

constexpr std::string_view kHeader = "SONVEL-REGISTRY ";
constexpr int kFormatVersion = 1;

// Alternatives in the order of RegistryValueKind.
using ValueData = std::variant<std::string, int64_t, std::vector<uint8_t>>;

// Items are kept sorted by their lower-cased name, which is how names compare
// (sv::compareNoCase); `name` keeps the case it was created with.
struct Value {
    std::string name;
    std::string folded;
    ValueData data;
};

struct Key {
    std::string name;
    std::string folded;
    std::vector<Key> subkeys;
    std::vector<Value> values;
};

// Items is a std::vector<Value> or std::vector<Key>, const or not.
template <class Items>
auto findItem(Items& items, std::string_view name) -> decltype(&items.front()) {
    std::string folded = lowerCase(name);
    auto at =
        std::lower_bound(items.begin(), items.end(), folded,
                         [](const auto& item, const std::string& f) { return item.folded < f; });
    return at != items.end() && at->folded == folded ? &*at : nullptr;
}

template <class Item>
Item& findOrInsertItem(std::vector<Item>& items, std::string_view name) {
    std::string folded = lowerCase(name);
    auto at =
        std::lower_bound(items.begin(), items.end(), folded,
                         [](const Item& item, const std::string& f) { return item.folded < f; });
    if (at != items.end() && at->folded == folded) return *at;
    Item item{};
    item.name = std::string(name);
    item.folded = std::move(folded);
    return *items.insert(at, std::move(item));
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// The components of a key path, or nothing when a name holds a control character.
std::optional<std::vector<std::string_view>> splitKeyPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t end = std::min(path.find('\\'), path.size());
        std::string_view part = path.substr(0, end);
        if (std::any_of(part.begin(), part.end(), [](char c) { return isControl(c); }))
            return std::nullopt;
        if (!part.empty()) parts.push_back(part);
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return parts;
}

template <class AnyKey>  // Key or const Key
AnyKey* findKey(AnyKey& root, std::string_view path) {
    auto parts = splitKeyPath(path);
    if (!parts) return nullptr;
    AnyKey* key = &root;
    for (std::string_view part : *parts)
        if (!(key = findItem(key->subkeys, part))) return nullptr;
    return key;
}

Key* findOrCreateKey(Key& root, std::string_view path) {
    auto parts = splitKeyPath(path);
    if (!parts) return nullptr;
    Key* key = &root;
    for (std::string_view part : *parts) key = &findOrInsertItem(key->subkeys, part);
    return key;
}

// ---- Escaping

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char c) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0xf];
}

// Byte and the letter that stands for it after a backslash; other control
// bytes are written as \xHH.
constexpr std::pair<char, char> kNamedEscapes[] = {
    {'\\', '\\'}, {'"', '"'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};

void appendEscaped(std::string& out, std::string_view text) {
    bool keepHighBytes = isValidUtf8(text);
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        auto named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                  [ch](auto escape) { return escape.first == ch; });
        if (named != std::end(kNamedEscapes)) {
            out += '\\';
            out += named->second;
        } else if (isControl(c) || (c >= 0x80 && !keepHighBytes)) {
            out += "\\x";
            appendHexByte(out, c);
        } else {
            out += ch;
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads escaped text from `pos` up to an unescaped `terminator` (consumed), or
// to the end when the terminator is '\0'. Nothing on a bad escape or when the
// terminator is missing.
std::optional<std::string> unescape(std::string_view line, size_t& pos, char terminator) {
    std::string text;
    while (pos < line.size()) {
        char c = line[pos++];
        if (terminator && c == terminator) return text;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (pos >= line.size()) return std::nullopt;
        char letter = line[pos++];
        auto named = std::find_if(std::begin(kNamedEscapes), std::end(kNamedEscapes),
                                  [letter](auto escape) { return escape.second == letter; });
        if (named != std::end(kNamedEscapes)) {
            text += named->first;
            continue;
        }
        if (letter != 'x' || pos + 2 > line.size()) return std::nullopt;
        int high = hexValue(line[pos]), low = hexValue(line[pos + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        text += static_cast<char>(high * 16 + low);
        pos += 2;
    }
    if (terminator) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> parseHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hexValue(hex[i]), low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::optional<int64_t> parseInteger(std::string_view digits) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// ---- Writing the file

void appendValue(std::string& out, const Value& value) {
    out += '"';
    appendEscaped(out, value.name);
    out += "\"=";
    if (auto* text = std::get_if<std::string>(&value.data)) {
        out += "s:";
        appendEscaped(out, *text);
    } else if (auto* integer = std::get_if<int64_t>(&value.data)) {
        out += "i:" + std::to_string(*integer);
    } else {
        out += "b:";
        for (uint8_t byte : std::get<std::vector<uint8_t>>(value.data)) appendHexByte(out, byte);
    }
    out += '\n';
}

void appendKey(std::string& out, const Key& key, const std::string& path, bool isRoot) {
    if (!isRoot || !key.values.empty()) {
        out += '[' + path + "]\n";
        for (const Value& value : key.values) appendValue(out, value);
    }
    for (const Key& subkey : key.subkeys)
        appendKey(out, subkey, isRoot ? subkey.name : path + '\\' + subkey.name, false);
}

std::string serialize(const Key& root) {
    std::string out = std::string(kHeader) + std::to_string(kFormatVersion) + '\n';
    appendKey(out, root, "", true);
    return out;
}

// ---- Reading the file

struct ParseResult {
    Key root;
    int damagedLines = 0;
    bool newerVersion = false;
};

class Parser {
  public:
    explicit Parser(const std::string& path) : path_(path) {}

    ParseResult parse(std::string_view content) {
        size_t number = 0;
        while (!content.empty()) {
            size_t end = std::min(content.find('\n'), content.size());
            std::string_view line = content.substr(0, end);
            content.remove_prefix(std::min(end + 1, content.size()));
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (++number == 1 && readHeader(line)) continue;
            if (!readLine(line)) damaged(number, line);
        }
        return std::move(result_);
    }

  private:
    bool readHeader(std::string_view line) {
        if (!line.starts_with(kHeader)) {
            debugLinef("registry: '%s' has no header line", path_.c_str());
            ++result_.damagedLines;
            return false;
        }
        auto version = parseInteger(line.substr(kHeader.size()));
        if (version && *version > kFormatVersion) {
            debugLinef("registry: '%s' was written by a newer version (%lld); it stays unchanged",
                       path_.c_str(), static_cast<long long>(*version));
            result_.newerVersion = true;
        } else if (version != kFormatVersion) {
            debugLinef("registry: '%s' has a damaged header line", path_.c_str());
            ++result_.damagedLines;
        }
        return true;
    }

    bool readLine(std::string_view line) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
        if (line.front() == '[') return readKeyLine(line);
        if (line.front() == '"') return readValueLine(line);
        return false;
    }

    bool readKeyLine(std::string_view line) {
        current_ = nullptr;  // the values under a damaged key line must not land elsewhere
        if (line.back() != ']') return false;
        current_ = findOrCreateKey(result_.root, line.substr(1, line.size() - 2));
        return current_ != nullptr;
    }

    bool readValueLine(std::string_view line) {
        if (!current_) return false;
        size_t pos = 1;
        auto name = unescape(line, pos, '"');
        if (!name || line.substr(pos, 1) != "=" || line.size() < pos + 3 || line[pos + 2] != ':')
            return false;
        char kind = line[pos + 1];
        std::string_view payload = line.substr(pos + 3);
        std::optional<ValueData> data;
        if (kind == 's') {
            size_t at = 0;
            if (auto text = unescape(payload, at, '\0')) data = std::move(*text);
        } else if (kind == 'i') {
            if (auto integer = parseInteger(payload)) data = *integer;
        } else if (kind == 'b') {
            if (auto bytes = parseHex(payload)) data = std::move(*bytes);
        }
        if (!data) return false;
        findOrInsertItem(current_->values, *name).data = std::move(*data);
        return true;
    }

    void damaged(size_t number, std::string_view line) {
        ++result_.damagedLines;
        std::string_view excerpt = cutUtf8(line, 80);
        debugLinef("registry: '%s' line %zu is damaged and skipped: %.*s", path_.c_str(), number,
                   static_cast<int>(excerpt.size()), excerpt.data());
    }

    const std::string& path_;
    ParseResult result_;
    Key* current_ = &result_.root;
};

// ---- The file on disk

// Config folders are private to the user.
bool makeFolders(const std::string& filePath, std::string* error) {
    size_t slash = filePath.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    std::string folder = filePath.substr(0, slash);
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        std::string prefix = folder.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            *error =
                formatText("cannot make folder '%s': %s", prefix.c_str(), std::strerror(errno));
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

enum class Outcome { Invalid, Unchanged, Changed };

}  // namespace

struct RegistryStore::State {
    std::string path;  // fixed when the store is made
    Mutex mutex;
    Key root GUARDED_BY(mutex);
    std::optional<FileStamp> seen GUARDED_BY(mutex);       // the file as last read or written
    std::optional<std::string> refusal GUARDED_BY(mutex);  // why the file must not be rewritten
    std::optional<std::string> damagedContent
        GUARDED_BY(mutex);  // kept aside before the first rewrite

    // Called before every access.
    void refresh() REQUIRES(mutex) {
        FileStamp now = stampOf(path);
        if (seen == now) return;
        seen = now;
        root = {};
        refusal.reset();
        damagedContent.reset();
        if (now.statError == ENOENT) return;
        if (now.statError) {
            refuse(
                formatText("cannot look at '%s': %s", path.c_str(), std::strerror(now.statError)));
            return;
        }
        std::string error;
        std::optional<std::string> content = readWholeFile(path, &error);
        if (!content) {
            refuse(error);
            return;
        }
        ParseResult parsed = Parser(path).parse(*content);
        root = std::move(parsed.root);
        if (parsed.newerVersion)
            refusal = "it was written by a newer version";
        else if (parsed.damagedLines > 0)
            damagedContent = std::move(*content);
    }

    void refuse(std::string reason) REQUIRES(mutex) {
        debugLinef("registry: %s; the store stays empty and the file unchanged", reason.c_str());
        refusal = std::move(reason);
    }

    // Applies a change to a copy of the tree; the copy replaces the tree only
    // once the file holds it. A change that changes nothing, or cannot be
    // made, is decided on the tree as last read and touches no file. A real
    // change is made again under the lock file on the file as it is now,
    // which another process may have rewritten meanwhile; it is read again
    // whatever its stamp says, because a stamp can repeat (a reused inode of
    // the same size within one tick of the file-system clock) and the read is
    // cheap next to the synced write that follows.
    bool change(const std::function<Outcome(Key&)>& apply) EXCLUDES(mutex) {
        MutexLock lock(mutex);
        refresh();
        Key updated = root;
        Outcome outcome = apply(updated);
        if (outcome != Outcome::Changed) return outcome == Outcome::Unchanged;

        std::string error;
        if (!refusal && !makeFolders(path, &error)) {
            debugLinef("registry: %s", error.c_str());
            return false;
        }
        const FileLock writer(lockPathFor(path));
        seen.reset();
        refresh();
        if (refusal) {
            debugLinef("registry: cannot change '%s': %s", path.c_str(), refusal->c_str());
            return false;
        }
        updated = root;
        outcome = apply(updated);
        if (outcome != Outcome::Changed) return outcome == Outcome::Unchanged;
        if (!keepDamagedContent(&error) || !writeFileAtomically(path, serialize(updated), &error)) {
            debugLinef("registry: %s", error.c_str());
            return false;
        }
        root = std::move(updated);
        seen = stampOf(path);
        return true;
    }

    bool keepDamagedContent(std::string* error) REQUIRES(mutex) {
        if (!damagedContent) return true;
        std::string keptPath = path + ".damaged";
        if (!writeFileAtomically(keptPath, *damagedContent, error)) return false;
        debugLinef("registry: the damaged file's old content is kept in '%s'", keptPath.c_str());
        damagedContent.reset();
        return true;
    }

    template <class Result>
    Result read(const std::function<Result(const Key&)>& get) EXCLUDES(mutex) {
        MutexLock lock(mutex);
        refresh();
        return get(root);
    }

    template <class Result>
    std::optional<Result> readValue(std::string_view key, std::string_view name) {
        return read<std::optional<Result>>([&](const Key& root) -> std::optional<Result> {
            const Key* found = findKey(root, key);
            const Value* value = found ? findItem(found->values, name) : nullptr;
            const Result* data = value ? std::get_if<Result>(&value->data) : nullptr;
            return data ? std::optional<Result>(*data) : std::nullopt;
        });
    }

    bool writeValue(std::string_view key, std::string_view name, ValueData data) {
        return change([&](Key& root) {
            Key* found = findOrCreateKey(root, key);
            if (!found) return Outcome::Invalid;
            findOrInsertItem(found->values, name).data = data;  // applied twice by change()
            return Outcome::Changed;
        });
    }
};

RegistryStore::RegistryStore(std::string filePath) : state_(std::make_unique<State>()) {
    state_->path = std::move(filePath);
}

RegistryStore::~RegistryStore() = default;

RegistryStore& RegistryStore::user() {
    static RegistryStore store(xdgConfigHome() + "/sonvel/registry");
    return store;
}

const std::string& RegistryStore::filePath() const {
    return state_->path;
}

bool RegistryStore::keyExists(std::string_view key) const {
    return state_->read<bool>([&](const Key& root) { return findKey(root, key) != nullptr; });
}

bool RegistryStore::createKey(std::string_view key) {
    return state_->change([&](Key& root) {
        if (findKey(root, key)) return Outcome::Unchanged;
        return findOrCreateKey(root, key) ? Outcome::Changed : Outcome::Invalid;
    });
}

bool RegistryStore::deleteKey(std::string_view key) {
    return state_->change([&](Key& root) {
        auto parts = splitKeyPath(key);
        if (!parts || parts->empty()) return Outcome::Invalid;
        std::string_view last = parts->back();
        Key* parent = findKey(root, key.substr(0, last.data() - key.data()));
        Key* doomed = parent ? findItem(parent->subkeys, last) : nullptr;
        if (!doomed) return Outcome::Invalid;
        parent->subkeys.erase(parent->subkeys.begin() + (doomed - parent->subkeys.data()));
        return Outcome::Changed;
    });
}

std::vector<std::string> RegistryStore::subKeys(std::string_view key) const {
    return state_->read<std::vector<std::string>>([&](const Key& root) {
        std::vector<std::string> names;
        if (const Key* found = findKey(root, key))
            for (const Key& subkey : found->subkeys) names.push_back(subkey.name);
        return names;
    });
}

std::vector<std::string> RegistryStore::valueNames(std::string_view key) const {
    return state_->read<std::vector<std::string>>([&](const Key& root) {
        std::vector<std::string> names;
        if (const Key* found = findKey(root, key))
            for (const Value& value : found->values) names.push_back(value.name);
        return names;
    });
}

std::optional<RegistryValueKind> RegistryStore::valueKind(std::string_view key,
                                                          std::string_view name) const {
    return state_->read<std::optional<RegistryValueKind>>(
        [&](const Key& root) -> std::optional<RegistryValueKind> {
            const Key* found = findKey(root, key);
            const Value* value = found ? findItem(found->values, name) : nullptr;
            if (!value) return std::nullopt;
            return static_cast<RegistryValueKind>(value->data.index());
        });
}

std::optional<std::string> RegistryStore::readString(std::string_view key,
                                                     std::string_view name) const {
    return state_->readValue<std::string>(key, name);
}

std::optional<int64_t> RegistryStore::readInteger(std::string_view key,
                                                  std::string_view name) const {
    return state_->readValue<int64_t>(key, name);
}

std::optional<std::vector<uint8_t>> RegistryStore::readBinary(std::string_view key,
                                                              std::string_view name) const {
    return state_->readValue<std::vector<uint8_t>>(key, name);
}

bool RegistryStore::writeString(std::string_view key, std::string_view name,
                                std::string_view value) {
    return state_->writeValue(key, name, std::string(value));
}

bool RegistryStore::writeInteger(std::string_view key, std::string_view name, int64_t value) {
    return state_->writeValue(key, name, value);
}

bool RegistryStore::writeBinary(std::string_view key, std::string_view name,
                                std::span<const uint8_t> value) {
    return state_->writeValue(key, name, std::vector<uint8_t>(value.begin(), value.end()));
}

bool RegistryStore::deleteValue(std::string_view key, std::string_view name) {
    return state_->change([&](Key& root) {
        Key* found = findKey(root, key);
        Value* doomed = found ? findItem(found->values, name) : nullptr;
        if (!doomed) return Outcome::Invalid;
        found->values.erase(found->values.begin() + (doomed - found->values.data()));
        return Outcome::Changed;
    });
}

}  // namespace sv
