// Volume facts from the kernel's own tables. The mount point comes from
// /proc/self/mountinfo rather than from walking up the folders comparing st_dev:
// the walk cannot see a bind mount of the same file system (one st_dev, two
// mounts), is fooled by btrfs subvolumes (new st_dev, no mount), and needs
// permission to stat every parent; mountinfo lists the mounts exactly as this
// process's namespace has them.
//
// The table is parsed once and kept until the kernel reports a change: a
// descriptor held open on mountinfo polls POLLPRI|POLLERR after a mount or an
// unmount in the namespace it was opened in, and each poll that reports a
// change consumes it (proc(5)). A lookup after the process moved to another
// namespace starts afresh. Every plLoad asks for the mount of its name, so
// this spares a parse of the whole table per load. Where mountinfo cannot be
// held open, every lookup reads it afresh.
#include "platform/volume.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/unique_fd.h"

namespace sv::volume {

namespace {

namespace fs = std::filesystem;

constexpr const char* kMountInfo = "/proc/self/mountinfo";
constexpr const char* kMountNamespace = "/proc/self/ns/mnt";

// mountinfo writes space, tab, newline and backslash in names as \ooo.
std::string decodeMountText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool octal = text[i] == '\\' && i + 3 < text.size();
        if (octal) {
            int value = 0;
            for (size_t k = 1; k <= 3 && octal; ++k) {
                char digit = text[i + k];
                octal = digit >= '0' && digit <= '7';
                value = value * 8 + (digit - '0');
            }
            if (octal) {
                result += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// "36 35 98:0 /root /mnt rw,noatime master:1 - ext3 /dev/root rw"
std::optional<MountEntry> parseMountLine(const std::string& line) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint, options, field;
    if (!(fields >> id >> parent >> device >> root >> mountPoint >> options)) return std::nullopt;
    while (fields >> field && field != "-") {
    }
    MountEntry entry;
    if (field != "-" || !(fields >> entry.fileSystemType >> entry.source)) return std::nullopt;
    if (std::sscanf(device.c_str(), "%u:%u", &entry.major, &entry.minor) != 2) return std::nullopt;
    entry.mountPoint = decodeMountText(mountPoint);
    entry.source = decodeMountText(entry.source);
    return entry;
}

bool isWithin(std::string_view path, std::string_view base) {
    if (base.empty() || !path.starts_with(base)) return false;
    return path.size() == base.size() || base.back() == '/' || path[base.size()] == '/';
}

// The path with every link of its existing part resolved; empty when unknown.
std::string canonicalPath(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? std::string() : resolved.string();
}

// The deepest existing folder or file at or above the path.
std::string nearestExisting(const std::string& canonical) {
    std::error_code error;
    for (fs::path current = canonical; !current.empty(); current = current.parent_path()) {
        if (fs::exists(current, error)) return current.string();
        if (current == current.parent_path()) break;
    }
    return {};
}

// The whole text of the mount table through `fd`, from its start.
std::optional<std::string> readTable(int fd) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    std::string text;
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        text.append(chunk, static_cast<size_t>(got));
    }
}

std::vector<MountEntry> parseTable(std::string_view text) {
    std::vector<MountEntry> entries;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (std::optional<MountEntry> entry = parseMountLine(line)) entries.push_back(*entry);
    }
    return entries;
}

// The mount of a canonical path among the table's entries.
std::optional<MountEntry> findMount(const std::vector<MountEntry>& table,
                                    const std::string& canonical) {
    const MountEntry* best = nullptr;
    for (const MountEntry& entry : table) {
        if (!isWithin(canonical, entry.mountPoint)) continue;
        // Later lines are mounted on top of earlier ones at the same folder.
        if (!best || entry.mountPoint.size() >= best->mountPoint.size()) best = &entry;
    }
    return best ? std::optional<MountEntry>(*best) : std::nullopt;
}

// The parsed mount table of this process, kept until mountinfo reports a change.
class MountTable {
  public:
    std::optional<MountEntry> find(const std::string& canonical) EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        refresh();
        return findMount(entries_, canonical);
    }

    // Changes whenever the table is read again, that is after every mount or
    // unmount the kernel reported.
    unsigned long long generation() EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        refresh();
        return reads_;
    }

    unsigned long long reads() EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        return reads_;
    }

  private:
    void refresh() REQUIRES(mutex_) {
        if (!watch_ || changed() || currentNamespace() != namespace_) reread();
    }

    // Whether the kernel reported a mount or an unmount since the last poll;
    // a descriptor that cannot be polled counts as changed, so it is read again.
    bool changed() REQUIRES(mutex_) {
        pollfd watched{watch_.get(), POLLPRI, 0};
        int ready;
        do {
            ready = ::poll(&watched, 1, 0);
        } while (ready < 0 && errno == EINTR);
        return ready != 0;
    }

    void reread() REQUIRES(mutex_) {
        ++reads_;
        const ino_t now = currentNamespace();
        if (now != namespace_) watch_.reset();
        namespace_ = now;
        if (!watch_) watch_.reset(::open(kMountInfo, O_RDONLY | O_CLOEXEC));
        std::optional<std::string> text = watch_ ? readTable(watch_.get()) : std::nullopt;
        if (!text) {
            // Read it once without keeping it; the next lookup tries again.
            watch_.reset();
            std::ifstream table(kMountInfo);
            std::ostringstream whole;
            whole << table.rdbuf();
            text = whole.str();
        }
        entries_ = parseTable(*text);
    }

    // The descriptor reports changes to the namespace it was opened in; one
    // that unshare() or setns() left behind would never report again.
    static ino_t currentNamespace() {
        struct stat info {};
        return ::stat(kMountNamespace, &info) == 0 ? info.st_ino : 0;
    }

    Mutex mutex_;
    UniqueFd watch_ GUARDED_BY(mutex_);       // open on kMountInfo since entries_ was read
    ino_t namespace_ GUARDED_BY(mutex_) = 0;  // the mount namespace watch_ was opened in
    std::vector<MountEntry> entries_ GUARDED_BY(mutex_);
    unsigned long long reads_ GUARDED_BY(mutex_) = 0;
};

MountTable& mountTable() {
    static Immortal<MountTable> table;
    return *table;
}

bool isOpticalFileSystem(const std::string& type) {
    return type == "iso9660" || type == "udf";
}

// A file system such as btrfs reports an anonymous device (major 0) in the
// table; its source names the real block device.
std::optional<dev_t> blockDevice(const MountEntry& entry) {
    if (entry.major != 0) return makedev(entry.major, entry.minor);
    struct stat info {};
    if (entry.source.starts_with("/dev/") && ::stat(entry.source.c_str(), &info) == 0 &&
        S_ISBLK(info.st_mode))
        return info.st_rdev;
    return std::nullopt;
}

bool diskIsRemovable(dev_t device) {
    std::error_code error;
    fs::path node = fs::canonical(
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)),
        error);
    if (error) return false;
    if (fs::exists(node / "partition", error)) node = node.parent_path();
    std::ifstream flag(node / "removable");
    char value = '0';
    return flag.get(value) && value == '1';
}

}  // namespace

std::optional<MountEntry> mountEntry(const std::string& path) noexcept {
    try {
        std::string canonical = canonicalPath(path);
        if (canonical.empty()) return std::nullopt;
        return mountTable().find(canonical);
    } catch (...) {
        return std::nullopt;
    }
}

std::string mountPoint(const std::string& path) noexcept {
    try {
        std::optional<MountEntry> entry = mountEntry(path);
        return entry ? entry->mountPoint : std::string();
    } catch (...) {
        return {};
    }
}

std::string fileSystemType(const std::string& path) noexcept {
    try {
        std::optional<MountEntry> entry = mountEntry(path);
        return entry ? entry->fileSystemType : std::string();
    } catch (...) {
        return {};
    }
}

bool isRemovable(const std::string& path) noexcept {
    try {
        std::optional<MountEntry> entry = mountEntry(path);
        if (!entry) return false;
        if (isOpticalFileSystem(entry->fileSystemType)) return true;
        std::optional<dev_t> device = blockDevice(*entry);
        return device && diskIsRemovable(*device);
    } catch (...) {
        return false;
    }
}

uint32_t serial(const std::string& path) noexcept {
    try {
        std::string existing = nearestExisting(canonicalPath(path));
        struct statvfs info {};
        if (existing.empty() || ::statvfs(existing.c_str(), &info) != 0) return 0;
        uint64_t id = info.f_fsid;
        return static_cast<uint32_t>(id ^ (id >> 32));
    } catch (...) {
        return 0;
    }
}

unsigned long long mountTableGeneration() noexcept {
    try {
        return mountTable().generation();
    } catch (...) {
        return 0;
    }
}

unsigned long long mountTableReadsForTest() noexcept {
    return mountTable().reads();
}

}  // namespace sv::volume
