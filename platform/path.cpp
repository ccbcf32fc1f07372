// Path text operations. Both separators count everywhere so that names written on
// Windows work unchanged; virtual CD and drive forms and URLs are never rewritten;
// a name from outside never leaves the folder it is joined to.
#include "platform/path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/text.h"

namespace sv::path {

namespace {

// The virtual CD form is "CD:" and one backslash, then an eight-digit hexadecimal disc identifier;
// isVirtualCdPath and virtualCdDiscId test for it.
constexpr std::string_view kVirtualCdPrefix = "CD:\\";
constexpr std::string_view kNetworkPrefix = "\\\\";

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Either separator counts, so a name written with backslashes splits the same way as one written
// with slashes.
size_t lastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

bool isSchemeCharacter(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

// One letter before "://" would be a drive letter, which is never a scheme here.
bool hasUrlScheme(std::string_view path) {
    size_t marker = path.find("://");
    if (marker == std::string_view::npos || marker < 2 || !isAsciiLetter(path[0])) return false;
    for (size_t i = 1; i < marker; ++i)
        if (!isSchemeCharacter(path[i])) return false;
    return true;
}

bool isNetworkForm(std::string_view path) {
    return path.starts_with(kNetworkPrefix);
}

// Text that is not a native path and must keep its exact form.
bool isForeignForm(std::string_view path) {
    return isUrl(path) || driveLetter(path).has_value() || isNetworkForm(path);
}

bool isNativeAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// The non-empty pieces between separators.
std::vector<std::string_view> components(std::string_view path) {
    // Empty pieces are dropped, so "a//b\c/" gives "a", "b" and "c". The loop runs while start
    // equals the size so that the last piece is taken.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Adds a '/' only when the text so far is non-empty and does not already end in one, so a start of
// "/" with "usr" and "lib" gives "/usr/lib".
std::string joinComponents(const std::vector<std::string_view>& parts, size_t from,
                           std::string result) {
    for (size_t i = from; i < parts.size(); ++i) {
        if (!result.empty() && result.back() != '/') result += '/';
        result += parts[i];
    }
    return result;
}

std::optional<std::string> realPath(const std::string& path) {
    // realpath allocates the returned name with malloc, so it is owned by a unique_ptr that frees
    // it; a failed resolution gives nothing.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

bool isWithin(std::string_view path, std::string_view base) {
    // The match must end at a component boundary: "/home/ab" is not within "/home/a", but any path
    // is within a base ending in '/', such as "/".
    if (!path.starts_with(base)) return false;
    return path.size() == base.size() || base.back() == '/' || path[base.size()] == '/';
}

// Walks the joined name one component at a time: every part that already exists
// must resolve, through whatever links it holds, to a place inside the folder.
// The first part that does not exist ends the walk, as nothing exists below it.
bool staysInside(std::string_view folder, const std::vector<std::string_view>& parts) {
    // The folder is resolved once. If it cannot be resolved, a part that exists fails, while a
    // first part that does not exist still passes.
    std::optional<std::string> base = realPath(std::string(folder.empty() ? "." : folder));
    std::string current(folder.empty() ? "." : folder);
    for (std::string_view part : parts) {
        current = join(current, part);
        struct stat info {};
        // ENOENT or ENOTDIR means this part and everything below it are absent, so nothing there
        // can lead outside; any other lstat failure refuses the name.
        if (::lstat(current.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
        if (!base) return false;
        std::optional<std::string> resolved = realPath(current);
        if (!resolved || !isWithin(*resolved, *base)) return false;  // dangling links included
    }
    return true;
}

std::string formatted(const char* format, auto... values) {
    // Results longer than the 64-byte buffer are cut to 63 characters rather than failing.
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, format, values...);
    if (length < 0) return {};
    return std::string(buffer, std::min(static_cast<size_t>(length), sizeof buffer - 1));
}

}  // namespace

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

std::string_view fileName(std::string_view path) {
    size_t separator = lastSeparator(path);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view extension(std::string_view path) {
    // A plain loop: find_last_of looks each byte up in its set, and this runs
    // for every line of every playlist read.
    for (size_t i = path.size(); i-- > 0;) {
        // Meeting a separator before a dot means the dot belongs to a folder: "dir.v/name" has no
        // extension, and "a.tar.gz" gives ".gz".
        if (path[i] == '.') return path.substr(i);
        if (isSeparator(path[i])) return {};
    }
    return {};
}

bool hasExtension(std::string_view path, std::string_view ext) {
    std::string_view own = extension(path);
    // `ext` may be given with or without its dot; without one, the own extension loses its dot too
    // before the two are compared with equalsNoCase.
    if (!ext.starts_with('.') && !own.empty()) own.remove_prefix(1);
    return !own.empty() && equalsNoCase(own, ext);
}

std::string_view folder(std::string_view path) {
    size_t separator = lastSeparator(path);
    // The trailing separator is kept, so "a/b.txt" gives "a/"; a bare name gives an empty folder.
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string_view folderWithoutSeparator(std::string_view path) {
    size_t separator = lastSeparator(path);
    if (separator == std::string_view::npos) return {};
    // A separator at the start or after another separator is kept, so "/x" gives "/" and not an
    // empty string, while "a/b" gives "a".
    bool keepSeparator = separator == 0 || isSeparator(path[separator - 1]);
    return path.substr(0, keepSeparator ? separator + 1 : separator);
}

std::string_view removeExtension(std::string_view path) {
    return path.substr(0, path.size() - extension(path).size());
}

std::string changeExtension(std::string_view path, std::string_view ext) {
    std::string result(removeExtension(path));
    // An empty `ext` only strips the old extension; "song.wav" with "mp3" gives "song.mp3".
    if (!ext.empty() && ext.front() != '.') result += '.';
    result += ext;
    return result;
}

std::string join(std::string_view folder, std::string_view name) {
    while (!name.empty() && isSeparator(name.front())) name.remove_prefix(1);
    // Leading separators were stripped from the name above, so the name can never turn the result
    // into a root path.
    if (folder.empty()) return std::string(name);
    size_t end = folder.find_last_not_of("/\\");
    // For "a//" the last non-separator is at 0, so the result keeps "a/" followed by the name.
    if (end != std::string_view::npos && end + 1 < folder.size()) {
        // Trailing separators: keep exactly one, the one the folder already uses.
        return std::string(folder.substr(0, end + 2)) + std::string(name);
    }
    if (end == std::string_view::npos) return std::string(folder) + std::string(name);  // a root
    // Virtual CD, drive and network folders take a backslash, as their forms are kept as written;
    // every other folder takes '/'.
    char separator =
        isVirtualCdPath(folder) || driveLetter(folder) || isNetworkForm(folder) ? '\\' : '/';
    std::string result(folder);
    result += separator;
    result += name;
    return result;
}

bool isUrl(std::string_view path) {
    if (hasUrlScheme(path)) return true;
    // A ":\" at index 2 or later also counts as a URL, which takes in virtual CD paths; a drive
    // form "C:\" has its marker at index 1 and does not count.
    size_t marker = path.find(":\\");
    return marker != std::string_view::npos && marker >= 2;
}

std::optional<std::string> fileUrlPath(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    // The first character is checked on its own first, so most non-URLs are refused without a full
    // comparison.
    if (url.size() < kScheme.size() || asciiUpper(url[0]) != 'F' ||
        !equalsNoCase(url.substr(0, kScheme.size()), kScheme))
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    const size_t slash = url.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = url.substr(0, slash);
    if (!host.empty() && !equalsNoCase(host, "localhost")) return std::nullopt;
    url.remove_prefix(slash);

    std::string local;
    local.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            local += url[i];
            continue;
        }
        unsigned value = 0;
        if (url.size() - i < 3) return std::nullopt;
        const auto [end, error] =
            std::from_chars(url.data() + i + 1, url.data() + i + 3, value, 16);
        // A '%' must be followed by exactly two hexadecimal digits; a short, malformed or zero
        // escape refuses the whole URL. "%20" becomes a space.
        if (error != std::errc() || end != url.data() + i + 3 || value == 0) return std::nullopt;
        local += static_cast<char>(value);
        i += 2;
    }
    return local;
}

bool isLocalFile(std::string_view path) {
    if (isNativeAbsolute(path)) return true;
    if (path.size() < 2) return false;
    // Native absolute, network and any drive-letter form count as local, including "C:" with no
    // separator.
    return path.starts_with(kNetworkPrefix) || (isAsciiLetter(path[0]) && path[1] == ':');
}

bool isAbsolute(std::string_view path) {
    return isNativeAbsolute(path) || driveLetter(path) || isNetworkForm(path) || isUrl(path);
}

bool isRelative(std::string_view path) {
    return !isAbsolute(path);
}

namespace {

// Whether normalize() would give the path back as it is: '/' separators
// only, none doubled or trailing, no "." or ".." component. Most names read
// from playlists are, and need no splitting.
bool isNormalized(std::string_view path) {
    if (path.find('\\') != std::string_view::npos) return false;
    // Callers pass a non-empty path: normalize tests for empty before calling. "a/b" and "/" pass,
    // while "a//b" and "a/" fail on an empty part.
    size_t start = isSeparator(path.front()) ? 1 : 0;
    if (start == path.size()) return true;  // the root
    for (;;) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

}  // namespace

std::string normalize(std::string_view path) {
    if (path.empty() || isForeignForm(path) || isNormalized(path)) return std::string(path);
    // Foreign forms were returned unchanged above, so only a leading separator marks the path as
    // absolute here.
    bool absolute = isSeparator(path.front());
    std::vector<std::string_view> kept;
    for (std::string_view part : components(path)) {
        if (part == ".") continue;
        if (part == "..") {
            // A ".." cancels the last kept part; at the root of an absolute path it is dropped, so
            // "/a/../../b" gives "/b".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
            } else if (!absolute) {
                kept.push_back(part);  // a relative path may start above its folder
            }
            continue;
        }
        kept.push_back(part);
    }
    std::string result = joinComponents(kept, 0, absolute ? "/" : "");
    // A path that cancels out entirely, such as "a/..", gives "." rather than an empty name.
    return result.empty() ? "." : result;
}

std::string fromForeign(std::string_view name) {
    std::string result(name);
    // URLs and drive forms keep their backslashes; a network name such as two backslashes, "srv",
    // a backslash and "share" becomes "//srv/share".
    if (isUrl(name) || driveLetter(name)) return result;
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

std::string resolve(std::string_view name, std::string_view folder) {
    if (isAbsolute(name)) return std::string(name);
    return normalize(join(folder, name));
}

std::string relativeTo(std::string_view path, std::string_view folder) {
    // Only native absolute paths are related; anything else is returned as it came.
    if (!isNativeAbsolute(path) || !isNativeAbsolute(folder)) return std::string(path);
    std::string normalPath = normalize(path);
    std::string normalFolder = normalize(folder);
    std::vector<std::string_view> target = components(normalPath);
    std::vector<std::string_view> base = components(normalFolder);
    size_t common = 0;
    while (common < target.size() && common < base.size() && target[common] == base[common])
        ++common;
    std::string result;
    // One "../" for each folder part past the shared ones: "/a/b/c" against "/a/d" shares one part
    // and gives "../b/c".
    for (size_t i = common; i < base.size(); ++i) result += "../";
    result = joinComponents(target, common, std::move(result));
    if (result.empty()) return ".";
    // When the path is an ancestor of the folder, only "../" steps remain; "/a" against "/a/b/c"
    // gives "../..".
    if (result.back() == '/') result.pop_back();
    return result;
}

bool shareFirstComponent(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty() || isForeignForm(a) || isForeignForm(b)) return false;
    // An absolute and a relative path never share their first part, even when both start with the
    // same word.
    if (isSeparator(a.front()) != isSeparator(b.front())) return false;
    std::string normalA = normalize(a);
    std::string normalB = normalize(b);
    std::vector<std::string_view> partsA = components(normalA);
    std::vector<std::string_view> partsB = components(normalB);
    return !partsA.empty() && !partsB.empty() && partsA.front() == partsB.front();
}

std::optional<std::string> contained(std::string_view folder, std::string_view name) {
    // A zero byte would cut the name short at the system call, so such names are refused outright.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    if (isSeparator(name.front()) || isAbsolute(name)) return std::nullopt;
    std::vector<std::string_view> parts;
    for (std::string_view part : components(name)) {
        // Any ".." refuses the name, even one that would stay inside the folder; "." parts are
        // dropped, so "a/./b" joins as "a/b".
        if (part == "..") return std::nullopt;
        if (part != ".") parts.push_back(part);
    }
    // A name made only of "." parts, or of separators, leaves nothing to join and is refused.
    if (parts.empty() || !staysInside(folder, parts)) return std::nullopt;
    return join(folder, joinComponents(parts, 0, ""));
}

bool isVirtualCdPath(std::string_view path) {
    return path.starts_with(kVirtualCdPrefix);
}

std::optional<uint32_t> virtualCdDiscId(std::string_view path) {
    constexpr size_t kIdLength = 8;
    if (!isVirtualCdPath(path)) return std::nullopt;
    std::string_view rest = path.substr(kVirtualCdPrefix.size());
    if (rest.size() < kIdLength) return std::nullopt;
    // After the eight digits the path must end or go on with a separator or a '.', as in the disc
    // and track forms built below.
    if (rest.size() > kIdLength && !isSeparator(rest[kIdLength]) && rest[kIdLength] != '.')
        return std::nullopt;
    uint32_t id = 0;
    // Eight hexadecimal digits always fit in 32 bits, so only a non-digit can make the parse fail.
    auto [end, error] = std::from_chars(rest.data(), rest.data() + kIdLength, id, 16);
    if (error != std::errc() || end != rest.data() + kIdLength) return std::nullopt;
    return id;
}

std::optional<char> driveLetter(std::string_view path) {
    if (path.size() < 2 || !isAsciiLetter(path[0]) || path[1] != ':') return std::nullopt;
    // "c:" and "c:\x" give 'C'; "c:x" is not a drive form.
    if (path.size() > 2 && !isSeparator(path[2])) return std::nullopt;
    return asciiUpper(path[0]);
}

bool isDriveRoot(std::string_view path) {
    // Only a letter, its colon and at most one separator form a root: "C:" or "C:\".
    return driveLetter(path) && path.size() <= 3;
}

std::optional<int> trackNumber(std::string_view path) {
    std::string_view name = fileName(path);
    size_t first = 0;
    while (first < name.size() && !isAsciiDigit(name[first])) ++first;
    if (first == name.size()) return std::nullopt;
    int number = 0;
    // Takes the first run of digits in the file name, so "track07.cda" gives 7; a run too long for
    // an int gives nothing.
    auto [end, error] = std::from_chars(name.data() + first, name.data() + name.size(), number);
    if (error != std::errc()) return std::nullopt;
    return number;
}

std::string virtualCdTrackPath(uint32_t discId, int track) {
    // The identifier is written as eight lowercase hexadecimal digits and the track with at least
    // two digits, so disc 0x1a2b3c4d and track 3 give "CD:\1a2b3c4d\track03.cda".
    return formatted("CD:\\%8.8x\\track%2.2d.cda", static_cast<unsigned>(discId), track);
}

std::string virtualCdDiscPath(uint32_t discId) {
    return formatted("CD:\\%8.8x.m3u", static_cast<unsigned>(discId));
}

std::string virtualCdDiscListPath() {
    return "CD:\\*.m3u";
}

std::string driveTrackPath(char letter, int track) {
    // The letter is upper-cased, so 'd' with track 5 gives "D:\track05.cda".
    return formatted("%c:\\track%2.2d.cda", asciiUpper(letter), track);
}

}  // namespace sv::path
