// ID3v1 tags: the 128 bytes at the end of a file that start with "TAG". Reads,
// writes (over the old tag or appended), removal, and packing of the fields
// (ID3v1.1 track number included).
//
// Rules kept here:
// - A file shorter than 128 bytes has no tag and is never truncated.
// - The tag is updated in place; an append that fails is cut off again, so a
//   failed write leaves the file as it was. Every write is checked.
// - A read-only file is made writable only for the write and gets its mode back.
// - Fields are written in ISO-8859-1, the character set of the format and the
//   one other readers decode them with; text that does not fit is
//   transliterated (see text_encoding.cpp). Reading takes valid UTF-8 as such,
//   everything else as Windows-1252, so tags other programs wrote still read.
//   Decoded, a 30-byte field can grow to 90 bytes of UTF-8 (a Windows-1252
//   byte such as 0x80 becomes three); decodeTag keeps its fixed 31-byte
//   outputs for plug-ins, decodeTagSized takes outputs that hold it whole.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr size_t kTagBytes = 128;
constexpr std::string_view kMagic = "TAG";

struct FieldPlace {
    size_t offset;
    size_t size;
};
constexpr FieldPlace kTitle{3, 30};
constexpr FieldPlace kArtist{33, 30};
constexpr FieldPlace kAlbum{63, 30};
constexpr FieldPlace kYear{93, 4};
constexpr FieldPlace kComment{97, 30};
constexpr FieldPlace kShortComment{97, 28};
constexpr size_t kTrackMarker = 125;
constexpr size_t kTrack = 126;
constexpr size_t kGenre = 127;

// Where the file's tag starts, when it has one.
std::optional<uint64_t> findTag(int fd) {
    const auto size = fileSize(fd);
    if (!size || *size < kTagBytes) return std::nullopt;
    uint8_t magic[3];
    const uint64_t start = *size - kTagBytes;
    if (readAt(fd, magic, start) != sizeof magic) return std::nullopt;
    if (std::memcmp(magic, kMagic.data(), kMagic.size()) != 0) return std::nullopt;
    return start;
}

std::string fieldText(const uint8_t* tag, FieldPlace place) {
    std::string_view raw(reinterpret_cast<const char*>(tag + place.offset), place.size);
    raw = raw.substr(0, raw.find('\0'));
    while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
    return legacyToUtf8(ByteView(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));
}

void putText(char* out, size_t capacity, const std::string& text) {
    copyToBuffer(out, capacity, text);
}

// The bytes a field stores for the text, at most `limit` of them.
std::string fieldBytes(std::string_view text, size_t limit) {
    text = text.substr(0, text.find('\0'));
    if (!isValidUtf8(text)) return std::string(text.substr(0, limit));  // 8-bit already
    return utf8ToLatin1Approximated(text).substr(0, limit);
}

void putField(uint8_t* tag, FieldPlace place, const char* text) {
    const std::string bytes = fieldBytes(textOrEmpty(text), place.size);
    std::memcpy(tag + place.offset, bytes.data(), bytes.size());
}

bool isVersion11(const uint8_t* tag) {
    return tag[kTrackMarker] == 0 || (tag[kTrackMarker] == ' ' && tag[kTrack] < 32);
}

int32_t writeTagFile(const std::string& path, const uint8_t* tag) {
    WritableWhileOpen writable(path);
    UniqueFd fd = openForUpdate(path);
    if (!fd) return 3;
    const auto size = fileSize(fd.get());
    if (!size) return 3;
    const uint64_t at = findTag(fd.get()).value_or(*size);
    if (writeAll(fd.get(), ByteView(tag, kTagBytes), at) && ::fdatasync(fd.get()) == 0) return 0;
    if (at == *size) {
        // An append that failed leaves no partial tag behind.
        [[maybe_unused]] int ignored = ::ftruncate(fd.get(), off_t(*size));
    }
    return 3;
}

int32_t removeTagFile(const std::string& path) {
    WritableWhileOpen writable(path);
    UniqueFd fd = openForUpdate(path);
    if (!fd) return 3;
    const auto start = findTag(fd.get());
    if (!start) return 1;
    return ::ftruncate(fd.get(), off_t(*start)) == 0 ? 0 : 3;
}

struct TextOutputs {
    char* title;
    char* artist;
    char* album;
    char* year;
    char* comment;
};

// The texts go to outputs of `textBytes` bytes, the year to one of `yearBytes`.
void decodeFields(const uint8_t* tag, const TextOutputs& out, size_t textBytes, size_t yearBytes,
                  int32_t* track, int32_t* genre) {
    static const uint8_t empty[kTagBytes] = {};
    if (!tag) tag = empty;
    if (genre) *genre = tag[kGenre];
    putText(out.title, textBytes, fieldText(tag, kTitle));
    putText(out.artist, textBytes, fieldText(tag, kArtist));
    putText(out.album, textBytes, fieldText(tag, kAlbum));
    putText(out.year, yearBytes, fieldText(tag, kYear));
    const bool v11 = isVersion11(tag);
    putText(out.comment, textBytes, fieldText(tag, v11 ? kShortComment : kComment));
    if (track) *track = v11 ? tag[kTrack] : 0;
}

}  // namespace

}  // namespace sv::id3

using namespace sv::id3;

extern "C" SV_EXPORT int32_t readTag(const char* fileName, uint8_t* tag) {
    if (!fileName) return 3;
    UniqueFd fd = openForReading(fileName);
    if (!fd) return 3;
    const auto start = findTag(fd.get());
    if (!start || !tag) return 1;
    uint8_t bytes[kTagBytes];
    if (readAt(fd.get(), bytes, *start) != kTagBytes) return 1;
    std::memcpy(tag, bytes, kTagBytes);
    return 0;
}

extern "C" SV_EXPORT int32_t writeTag(const char* fileName, uint8_t* tag) {
    if (!fileName || !tag) return 3;
    std::memcpy(tag, kMagic.data(), kMagic.size());
    return writeTagFile(fileName, tag);
}

extern "C" SV_EXPORT int32_t removeTag(const char* fileName) {
    return fileName ? removeTagFile(fileName) : 3;
}

extern "C" SV_EXPORT int32_t checkForID3(const char* fileName) {
    if (!fileName) return 0;
    UniqueFd fd = openForReading(fileName);
    return fd && findTag(fd.get()) ? -1 : 0;
}

extern "C" SV_EXPORT void decodeTag(const uint8_t* tag, char* title, char* artist, char* album,
                                    char* year, char* comment, int32_t* track, int32_t* genre) {
    decodeFields(tag, {title, artist, album, year, comment}, kTitle.size + 1, kYear.size + 1, track,
                 genre);
}

extern "C" SV_EXPORT void decodeTagSized(const uint8_t* tag, char* title, char* artist, char* album,
                                         char* year, char* comment, int32_t textBytes,
                                         int32_t* track, int32_t* genre) {
    const size_t capacity = size_t(std::max(textBytes, 0));
    decodeFields(tag, {title, artist, album, year, comment}, capacity, capacity, track, genre);
}

extern "C" SV_EXPORT void encodeTag(uint8_t* tag, const char* title, const char* artist,
                                    const char* album, const char* year, const char* comment,
                                    uint8_t track, uint8_t genre) {
    if (!tag) return;
    std::memset(tag, 0, kTagBytes);
    std::memcpy(tag, kMagic.data(), kMagic.size());
    tag[kGenre] = genre;
    tag[kTrack] = track;
    putField(tag, kTitle, title);
    putField(tag, kArtist, artist);
    putField(tag, kAlbum, album);
    putField(tag, kShortComment, comment);
    putField(tag, kYear, year);
}
