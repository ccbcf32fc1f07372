// Whole-file reads and crash-safe whole-file writes. Every file the system
// rewrites goes through writeFileAtomically: the new bytes land in a temporary
// file next to the target and replace it with one rename, so a reader sees the
// old file or the new one, never a mixture, and a failed write leaves the old
// file as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace sv {

// Writes through `.<name>.XXXXXX` in the target's folder, syncs it, keeps the
// old file's permission bits (a new file gets 0666 less the umask), renames it
// over the target and syncs the folder. A symbolic link is followed, so the
// file it points to is replaced and the link stays. On failure the temporary
// is removed, the old file is untouched and *error says why.
SV_EXPORT bool writeFileAtomically(const std::string& path, std::string_view bytes,
                                   std::string* error = nullptr);

// The whole content of a file. On failure *error says why and errno holds the
// cause (ENOENT for a missing file).
SV_EXPORT std::optional<std::string> readWholeFile(const std::string& path,
                                                   std::string* error = nullptr);

// The content of a regular file of at most maxBytes bytes, for files that
// come from outside (playlists, autorun.inf). Anything else is refused and
// *error says why: a FIFO or a device (never opened for blocking, so the
// caller never waits for a writer), or a file above the limit (errno EFBIG).
SV_EXPORT std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                                     std::string* error = nullptr);

// For tests: every following atomic write fails with EIO once this many bytes
// of its temporary file are written. A negative count turns the fault off.
SV_EXPORT void setAtomicWriteFaultForTest(long long bytesBeforeFailure);

}  // namespace sv
