// Facts about the volume that holds a real file: its mount point (the "drive" of
// a path), file-system type, whether its medium is removable, and its serial.
// Each function takes a path, never throws, and answers empty, false or 0 when
// the fact cannot be found. A path that does not exist yet is answered for its
// nearest existing folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/export.h"

namespace sv::volume {

// One line of the mount table, as this process sees it.
struct MountEntry {
    std::string mountPoint;
    std::string fileSystemType;
    std::string source;  // "/dev/vda1", "tmpfs", ...
    unsigned major = 0;  // device number; 0 for file systems without a block device
    unsigned minor = 0;
};

// The mount that holds the path: the deepest mount point above it, the top one
// where several are mounted on the same folder.
SV_EXPORT std::optional<MountEntry> mountEntry(const std::string& path) noexcept;

SV_EXPORT std::string mountPoint(const std::string& path) noexcept;
SV_EXPORT std::string fileSystemType(const std::string& path) noexcept;

// The disk under the file system says it is removable (/sys/block/<disk>/removable,
// partitions followed to their disk), or the file system is one of optical media.
SV_EXPORT bool isRemovable(const std::string& path) noexcept;

// The file system's id (statvfs f_fsid) folded into 32 bits.
SV_EXPORT uint32_t serial(const std::string& path) noexcept;

// A number that changes after every mount or unmount in this process's
// namespace: answers derived from the mount table stand while it stays.
SV_EXPORT unsigned long long mountTableGeneration() noexcept;

// For tests: how often this process has parsed the mount table so far. The
// table is parsed again only after the kernel reports a mount or an unmount.
SV_EXPORT unsigned long long mountTableReadsForTest() noexcept;

}  // namespace sv::volume
