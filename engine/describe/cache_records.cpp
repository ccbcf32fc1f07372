// The two records descriptions keep in the record cache: "DESC" (a stamp and
// the description) and "INFO" (size in KiB, play time, a stamp and the
// tag-information text). Stamps are Windows FILETIME values (100 ns ticks
// since 1601) so that cache files stay the format they always were; all bits
// set means "always valid" and marks records of read-only media.
//
// Records come back from cache files that may lie on shares and memory
// sticks: decoding accepts any bytes, takes a text up to its first zero (or
// the end), and cuts it to what the record's users can hold.
#include <sys/stat.h>

#include <chrono>
#include <cstring>

#include "engine/describe/internal.h"
#include "engine/playlist/internal.h"
#include "engine/runtime/shell_helpers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochInFileTime = 11644473600ull * 10'000'000ull;

void putLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

uint64_t getLittleEndian(std::string_view in, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | uint8_t(in[at + size_t(i)]);
    return value;
}

// The text that starts at `at`: up to its zero or the end, cut on a
// character boundary to `maxBytes`.
std::string textAt(std::string_view record, size_t at, size_t maxBytes) {
    std::string_view text = record.substr(at);
    text = text.substr(0, text.find('\0'));
    return std::string(cutUtf8(text, maxBytes));
}

uint64_t fileTimeOf(const struct timespec& time) {
    if (time.tv_sec < 0) return kUnixEpochInFileTime;
    return kUnixEpochInFileTime + uint64_t(time.tv_sec) * 10'000'000ull +
           uint64_t(time.tv_nsec) / 100;
}

}  // namespace

uint64_t fileTimeNow() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return fileTimeOf(now);
}

std::optional<uint64_t> lastWriteFileTime(std::string_view file) {
    struct stat info {};
    if (::stat(std::string(file).c_str(), &info) != 0) return std::nullopt;
    return fileTimeOf(info.st_mtim);
}

uint64_t stampForNewRecord(std::string_view file) {
    // Asked by folder, in the form the cache folder asks: the answer for a
    // folder's files is remembered.
    const std::string folder(path::folderWithoutSeparator(path::normalize(file)));
    return isCDPath(file) || mediumOf(folder) ? kAlwaysValidStamp : fileTimeNow();
}

bool stampStillValid(uint64_t stamp, std::string_view file) {
    if (stamp == kAlwaysValidStamp) return true;  // no need to look at the file
    return stampStillValid(stamp, lastWriteFileTime(file));
}

bool stampStillValid(uint64_t stamp, const std::optional<uint64_t>& lastWrite) {
    return stamp == kAlwaysValidStamp || (lastWrite && *lastWrite <= stamp);
}

std::string encodeDescRecord(const DescRecord& record) {
    std::string out;
    putLittleEndian(out, record.stamp, 8);
    out += record.text;
    out.push_back('\0');
    return out;
}

std::optional<DescRecord> decodeDescRecord(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    return DescRecord{getLittleEndian(bytes, 0, 8), textAt(bytes, 8, kDescriptionBytes - 1)};
}

std::string encodeInfoRecord(const InfoRecord& record) {
    std::string out;
    putLittleEndian(out, uint32_t(record.sizeKB), 4);
    putLittleEndian(out, uint32_t(record.timeMs), 4);
    putLittleEndian(out, record.stamp, 8);
    out += record.text;
    out.push_back('\0');
    return out;
}

std::optional<InfoRecord> decodeInfoRecord(std::string_view bytes) {
    if (bytes.size() < 16) return std::nullopt;
    return InfoRecord{int32_t(getLittleEndian(bytes, 0, 4)), int32_t(getLittleEndian(bytes, 4, 4)),
                      getLittleEndian(bytes, 8, 8), textAt(bytes, 16, kTagInfoBytes - 1)};
}

}  // namespace sv::engine
