// Writing a tag object into the start of a file as one ID3v2.3 tag: building
// the body (frames, unsynchronisation), reusing the existing tag area when the
// body fits, and otherwise rewriting the file.
//
// Rules kept here:
// - The header flags unsynchronisation only. No extended header is written:
//   TagLib finds no frame in a v2.3 tag that has one, and mutagen none in a
//   tag that has one together with unsynchronisation, so the desktop's other
//   programs would see the file untagged. Tags read with one are re-saved
//   without it.
// - "In use" is a lock someone else holds on the file (see id3.h): before any
//   write we take flock(LOCK_EX | LOCK_NB); failing that the result is 4 and the
//   caller defers the tag.
// - A body that fits the existing tag area (all leading tags plus padding) is
//   written in place: body, zero padding, then the header. Anything else that
//   moves the audio writes a replacement file in the same folder (new tag area
//   with 4096 bytes of padding, then the audio) and renames it over the old
//   one, so a failed write never damages the audio.
// - Leading tags that cannot be read (see tag_file_reader.cpp) are never
//   replaced: the save returns 3 and the file stays as it was.
// - Every write is checked; a read-only file is writable only for the save and
//   keeps its mode. A symbolic link is followed: the real file is replaced.
// - A successful save drops any deferred tag for the same path, so loads stop
//   serving the stale tag and no later batch overwrites the new one.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr size_t kNewPadding = 4096;
constexpr size_t kMoveBlock = 65536;
constexpr uint8_t kWrittenFlags = kFlagUnsynchronised;

void appendBigEndian32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

}  // namespace

void appendFrameV23(Bytes& body, const TID3v2Frame& frame) {
    const size_t extras =
        (frame.compressed ? 4 : 0) + (frame.encrypted ? 1 : 0) + (frame.grouped ? 1 : 0);
    const std::string id = asciiUpper(frame.id);
    body.insert(body.end(), id.begin(), id.end());
    appendBigEndian32(body, static_cast<uint32_t>(extras + frame.bytes().size()));
    body.push_back(0);
    body.push_back(uint8_t((frame.compressed ? 0x80 : 0) | (frame.encrypted ? 0x40 : 0) |
                           (frame.grouped ? 0x20 : 0)));
    if (frame.compressed) appendBigEndian32(body, frame.decompressedSize);
    if (frame.encrypted) body.push_back(frame.encryptionMethod);
    if (frame.grouped) body.push_back(frame.groupId);
    body.insert(body.end(), frame.bytes().begin(), frame.bytes().end());
}

namespace {

Bytes tagHeader(uint64_t area) {
    const auto size = static_cast<uint32_t>(area - kTagHeaderBytes);
    Bytes header{'I', 'D', '3', 3, 0, kWrittenFlags};
    for (int shift = 21; shift >= 0; shift -= 7) header.push_back(uint8_t(size >> shift & 0x7F));
    return header;
}

// The body at offset 10, zero padding to the end of the area, then the header.
bool writeTagArea(int fd, ByteView body, uint64_t area) {
    if (area == 0) return true;
    const uint64_t end = kTagHeaderBytes + body.size();
    return writeAll(fd, body, kTagHeaderBytes) && writeZeros(fd, end, area - end) &&
           writeAll(fd, tagHeader(area), 0);
}

class MoveProgress {
  public:
    MoveProgress(id3v2ProgressProc report, const std::string& path, uint64_t total)
        : report_(report), total_(total) {
        if (report_) report_(0, ("Saving tags to " + path + "...").c_str(), 0);
    }
    ~MoveProgress() {
        if (report_) report_(2, "", 100);
    }
    MoveProgress(const MoveProgress&) = delete;
    MoveProgress& operator=(const MoveProgress&) = delete;

    void moved(uint64_t done) {
        if (!report_ || total_ == 0) return;
        const auto percent =
            static_cast<int32_t>(std::lround(100.0 * double(done) / double(total_)));
        if (percent != last_) report_(1, "", last_ = percent);
    }

  private:
    id3v2ProgressProc report_;
    uint64_t total_;
    int32_t last_ = 0;
};

bool copyAudio(int from, uint64_t start, uint64_t end, int to, uint64_t at,
               MoveProgress& progress) {
    Bytes block(kMoveBlock);
    for (uint64_t done = 0; start + done < end;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kMoveBlock, end - start - done));
        const size_t got = readAt(from, std::span<uint8_t>(block.data(), want), start + done);
        if (got != want || !writeAll(to, ByteView(block.data(), got), at + done)) return false;
        done += got;
        progress.moved(done);
    }
    return true;
}

struct FilePlan {
    const std::string& name;  // as the caller gave it
    const std::string& path;  // the real file
    const struct stat& info;
    int fd;
    uint64_t size;
    uint64_t oldArea;
};

int32_t rewriteFile(const FilePlan& plan, ByteView body, uint64_t newArea,
                    id3v2ProgressProc report) {
    ReplacementFile replacement(plan.path, plan.info);
    if (!replacement.isOpen() || !writeTagArea(replacement.fd(), body, newArea)) return 3;
    {
        MoveProgress progress(report, plan.name, plan.size - plan.oldArea);
        if (!copyAudio(plan.fd, plan.oldArea, plan.size, replacement.fd(), newArea, progress))
            return 3;
    }
    return replacement.commit() ? 0 : 3;
}

int32_t createWithTag(const std::string& path, ByteView body) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) return 3;
    const uint64_t area = kTagHeaderBytes + body.size() + (body.empty() ? 0 : kNewPadding);
    if ((body.empty() || writeTagArea(fd.get(), body, area)) && ::fsync(fd.get()) == 0) return 0;
    ::unlink(path.c_str());
    return 3;
}

std::string realPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

int32_t writeIntoFile(const FilePlan& plan, ByteView body, id3v2ProgressProc report) {
    if (body.empty()) return plan.oldArea == 0 ? 0 : rewriteFile(plan, body, 0, report);
    const uint64_t needed = kTagHeaderBytes + body.size();
    if (plan.oldArea >= needed && plan.oldArea - kTagHeaderBytes <= kMaxSynchsafe)
        return writeTagArea(plan.fd, body, plan.oldArea) && ::fdatasync(plan.fd) == 0 ? 0 : 3;
    const uint64_t newArea = needed + kNewPadding;
    if (newArea - kTagHeaderBytes > kMaxSynchsafe) return 3;
    return rewriteFile(plan, body, newArea, report);
}

}  // namespace

Bytes addUnsynchronisation(ByteView body) {
    Bytes out;
    out.reserve(body.size() + body.size() / 64 + 1);
    for (size_t i = 0; i < body.size(); ++i) {
        out.push_back(body[i]);
        if (body[i] != 0xFF) continue;
        // A last 0xFF is guarded too: audio that follows the tag may begin with 0xE0 or more.
        if (i + 1 == body.size() || body[i + 1] >= 0xE0 || body[i + 1] == 0) out.push_back(0);
    }
    return out;
}

Bytes buildTagBody(const TID3v2& tag) {
    if (tag.frames.empty()) return {};
    Bytes body;
    for (const auto& frame : tag.frames)
        if (frame->dataLength > 0) appendFrameV23(body, *frame);
    return addUnsynchronisation(body);
}

int32_t writeBodyToFile(const std::string& name, ByteView body, id3v2ProgressProc progress) {
    if (body.size() + kNewPadding > kMaxSynchsafe) return 3;
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return errno == ENOENT ? createWithTag(name, body) : 3;
    if (!S_ISREG(info.st_mode)) return 3;
    // A replacement goes beside the real file, so that a link stays a link.
    const std::string path = realPath(name);
    WritableWhileOpen writable(path);
    UniqueFd fd = openForUpdate(path);
    if (!fd) return 3;
    const bool inUse = ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const auto size = fileSize(fd.get());
    if (!size) return 3;
    // Read under our lock when we have it; a tag we cannot read is refused even
    // when the file is in use, so that no deferred write replaces it later.
    TID3v2 existing;
    const LeadingTags tags = readLeadingTags(fd.get(), *size, existing);
    if (!tags.readable) {
        debugLine("id3v2Save: " + name + " starts with a tag that cannot be read; not replaced");
        return 3;
    }
    if (inUse) return 4;
    const FilePlan plan{name, path, info, fd.get(), *size, tags.area};
    return writeIntoFile(plan, body, progress);
}

int32_t saveTag(const TID3v2& tag, const std::string& path, id3v2ProgressProc progress) {
    Bytes body = buildTagBody(tag);
    const int32_t result = writeBodyToFile(path, body, progress);
    if (result == 4) deferWrite(path, std::move(body));
    if (result == 0) forgetDeferredWrite(path);
    return result;
}

}  // namespace sv::id3

using namespace sv::id3;

extern "C" SV_EXPORT int32_t id3v2Save(TID3v2* tag, const char* fileName, int32_t /*reserved*/,
                                       id3v2ProgressProc progress) {
    if (!tag || !fileName) return 3;
    return guarded("id3v2Save", 3, [&] { return saveTag(*tag, fileName, progress); });
}
