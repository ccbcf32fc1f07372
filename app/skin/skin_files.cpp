// Skin names and files on disk. Every lookup tolerates letter case but
// prefers the exact name, so two entries that differ only in case resolve
// the same way every time.
#include "app/skin/skin_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "app/core/base_directory.h"
#include "platform/path.h"
#include "platform/text.h"
#include "platform/unique_fd.h"

namespace sv::skin {

namespace fs = std::filesystem;

std::string skinHomeDirectory() {
    return app::baseDirectory();
}

std::string skinsFolder(const std::string& home) {
    return path::join(home, "skins");
}

std::optional<std::string> findEntryNoCase(const std::string& folder, std::string_view name) {
    // An empty name or one containing NUL is refused before any lookup on disk.
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::error_code error;
    const std::string exact = path::join(folder, name);
    // symlink_status makes an exact entry count even when it is a dangling link. A status error
    // does not count as existing and falls through to the scan.
    if (fs::exists(fs::symlink_status(exact, error))) return exact;
    std::optional<std::string> found;
    // With the error_code overload an unreadable folder iterates nothing, so the result is
    // nullopt.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entryName = entry.path().filename().string();
        // Among matches that differ only in case, the byte-smallest name wins, whatever order the
        // directory lists them in: for "default", "DEFAULT" beats "Default".
        if (equalsNoCase(entryName, name) && (!found || entryName < path::fileName(*found)))
            found = path::join(folder, entryName);
    }
    return found;
}

std::optional<std::string> findPathNoCase(const std::string& folder, std::string_view name) {
    std::string current = folder;
    size_t start = 0;
    // `<=` makes the part after the last separator count too. Empty parts from doubled or trailing
    // separators are skipped: "a//b\" resolves a, then b.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !path::isSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        if (part == "." || part == "..") {
            // "." and ".." are joined as written and are not looked up, so a name can step back up
            // through them.
            current = path::join(current, part);
        } else if (!part.empty()) {
            std::optional<std::string> next = findEntryNoCase(current, part);
            if (!next) return std::nullopt;
            current = std::move(*next);
        }
        start = end + 1;
    }
    return current;
}

bool isSkinName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '\0' || path::isSeparator(c); });
}

std::optional<std::string> skinFolder(const std::string& home, std::string_view name) {
    if (!isSkinName(name)) return std::nullopt;
    // The case-insensitive match must also be a directory; a plain file of that name gives
    // nullopt.
    std::optional<std::string> folder = findEntryNoCase(skinsFolder(home), name);
    std::error_code error;
    if (!folder || !fs::is_directory(*folder, error)) return std::nullopt;
    return folder;
}

std::vector<std::string> skinNames(const std::string& home) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(skinsFolder(home), error)) {
        std::error_code kindError;
        // A separate error code lets an entry whose type cannot be read be skipped rather than end
        // the listing.
        if (entry.is_directory(kindError)) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = compareNoCase(a, b);
        // Ties in the case-insensitive order fall back to byte order, so "abc" and "ABC" always
        // come out in the same order.
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

std::optional<std::string> containedFile(const std::string& root, const std::string& path) {
    std::error_code error;
    // Both paths are canonicalised, so links and ".." are resolved before the prefix test.
    const fs::path realRoot = fs::canonical(root, error);
    if (error) return std::nullopt;
    const fs::path realFile = fs::canonical(path, error);
    if (error || !fs::is_regular_file(realFile, error)) return std::nullopt;
    const auto [rootEnd, fileAt] =
        std::mismatch(realRoot.begin(), realRoot.end(), realFile.begin(), realFile.end());
    if (rootEnd != realRoot.end() || fileAt == realFile.end()) return std::nullopt;
    // On success the path is returned as passed in, not in its canonical form.
    return path;
}

std::optional<std::string> readSkinFile(const std::string& path, std::string* error,
                                        size_t maxSize) {
    auto fail = [&](std::string text) -> std::optional<std::string> {
        if (error) *error = path + ": " + text;
        return std::nullopt;
    };
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return fail(std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(std::strerror(errno));
    // The checks run on the descriptor that was opened, so they describe the very file that is
    // read.
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    // The size is checked before the buffer is allocated, so an oversized file never causes a
    // large allocation.
    if (uint64_t(info.st_size) > maxSize) return fail("too large");
    std::string bytes(size_t(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        // A read interrupted by a signal is retried instead of failing.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(std::strerror(errno));
        if (got == 0) break;  // the file shrank while we read it
        done += size_t(got);
    }
    // If the file shrank, the result is cut to the bytes actually read.
    bytes.resize(done);
    return bytes;
}

}  // namespace sv::skin
