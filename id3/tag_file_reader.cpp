// Reading the leading ID3v2 tags of a file (or a deferred tag) into a tag
// object: finding the tags one after the other, handing each body to the
// reader of its major version, and the ID3v2.3 body itself (whole-body
// unsynchronisation, the extended header, and the frames). The readers of
// versions 2 and 4 live in tag_reader_v22.cpp and tag_reader_v24.cpp.
//
// Rules kept here:
// - Nothing from the file is trusted: a header needs all 10 bytes and a sane
//   synchsafe size; a body is read only as far as the file goes; offsets are
//   64-bit, so "next tag" and "next frame" always move forward and stop at the
//   end; an extended header larger than the body drops that tag's frames and
//   makes it unreadable.
// - A frame needs its full 10-byte header and the extras its flags announce;
//   a frame that runs past the body is cut at the body's end; an identifier that
//   is not four letters or digits ends the frame list like padding does.
// - A tag that no reader here understands (another major version, or parts
//   its reader cannot decode) makes the leading tags unreadable: loading still
//   gives every frame that could be read, and saving refuses to replace them.
// - Version 3 compressed and encrypted frames are kept opaque: v2.3 writes
//   them back as they came. A frame the allocator refuses is dropped, the rest
//   still load.
#include <algorithm>
#include <cstring>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr std::string_view kTagMagic = "ID3";
constexpr uint8_t kFrameCompressed = 0x80;
constexpr uint8_t kFrameEncrypted = 0x40;
constexpr uint8_t kFrameGrouped = 0x20;

size_t extrasSize(uint8_t format) {
    return (format & kFrameCompressed ? 4 : 0) + (format & kFrameEncrypted ? 1 : 0) +
           (format & kFrameGrouped ? 1 : 0);
}

// Reads the header extras in their order: decompressed size, method, group.
void readExtras(TID3v2Frame& frame, ByteView extras) {
    if (frame.compressed) {
        frame.decompressedSize = bigEndian32(extras.data());
        extras = extras.subspan(4);
    }
    if (frame.encrypted) {
        frame.encryptionMethod = extras[0];
        extras = extras.subspan(1);
    }
    if (frame.grouped) frame.groupId = extras[0];
}

void appendFrame(TID3v2& tag, std::string_view id, uint8_t format, ByteView content) {
    const size_t extras = extrasSize(format);
    if (content.size() < extras) return;  // damaged: its extras are cut off
    auto frame = makeFrame(id);
    frame->compressed = format & kFrameCompressed;
    frame->encrypted = format & kFrameEncrypted;
    frame->grouped = format & kFrameGrouped;
    frame->opaque = frame->compressed || frame->encrypted;
    readExtras(*frame, content.first(extras));
    if (!setFrameData(*frame, content.subspan(extras))) return;
    tag.frames.push_back(std::move(frame));
}

void appendFrames(TID3v2& tag, ByteView body) {
    size_t at = 0;
    while (body.size() - at >= kFrameHeaderBytes && body[at] != 0) {
        const uint8_t* header = body.data() + at;
        const std::string_view id(reinterpret_cast<const char*>(header), 4);
        if (!isValidFrameId(id)) return;
        const uint64_t size = bigEndian32(header + 4);
        const size_t start = at + kFrameHeaderBytes;
        const size_t available = static_cast<size_t>(std::min<uint64_t>(size, body.size() - start));
        appendFrame(tag, id, header[9], body.subspan(start, available));
        if (available < size || available == body.size() - start) return;
        at = start + available;
    }
}

bool hasReader(uint8_t major) {
    return major >= 2 && major <= 4;
}

bool readTagBody(TID3v2& tag, const TagHeader& header, ByteView body) {
    switch (header.major) {
        case 2:
            return readBodyV22(tag, body, header.flags);
        case 3:
            return readBodyV23(tag, body, header.flags);
        case 4:
            return readBodyV24(tag, body, header.flags);
        default:
            return false;
    }
}

}  // namespace

uint32_t bigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
           uint32_t{bytes[3]};
}

uint64_t tagExtent(const TagHeader& header) {
    const bool footer = header.major == 4 && (header.flags & kFlagFooter);
    return kTagHeaderBytes + uint64_t{header.size} + (footer ? kTagFooterBytes : 0);
}

std::optional<TagHeader> parseTagHeader(ByteView bytes) {
    if (bytes.size() < kTagHeaderBytes) return std::nullopt;
    if (std::memcmp(bytes.data(), kTagMagic.data(), kTagMagic.size()) != 0) return std::nullopt;
    uint32_t size = 0;
    for (size_t i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80) return std::nullopt;
        size = size << 7 | bytes[i];
    }
    return TagHeader{bytes[3], bytes[5], size};
}

Bytes removeUnsynchronisation(ByteView body) {
    Bytes plain;
    plain.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        plain.push_back(body[i]);
        if (body[i] == 0xFF && i + 1 < body.size() && body[i + 1] == 0) ++i;
    }
    return plain;
}

bool readBodyV23(TID3v2& tag, ByteView body, uint8_t flags) {
    Bytes plain;
    if (flags & kFlagUnsynchronised) {
        plain = removeUnsynchronisation(body);
        body = plain;
    }
    if (flags & kFlagExtendedHeader) {
        if (body.size() < 4) return false;
        const uint64_t extended = uint64_t{bigEndian32(body.data())} + 4;
        if (extended > body.size()) return false;
        body = body.subspan(static_cast<size_t>(extended));
    }
    appendFrames(tag, body);
    return true;
}

LeadingTags readLeadingTags(int fd, uint64_t fileSize, TID3v2& tag) {
    LeadingTags tags;
    while (true) {
        uint8_t headerBytes[kTagHeaderBytes];
        if (readAt(fd, headerBytes, tags.area) < kTagHeaderBytes) break;
        const auto header = parseTagHeader(headerBytes);
        if (!header) break;
        const uint64_t bodyStart = tags.area + kTagHeaderBytes;
        tags.area += tagExtent(*header);
        if (!hasReader(header->major)) {
            tags.readable = false;
            continue;
        }
        const uint64_t inFile = fileSize - std::min(bodyStart, fileSize);
        Bytes body(static_cast<size_t>(std::min<uint64_t>(header->size, inFile)));
        body.resize(readAt(fd, body, bodyStart));
        tags.readable = readTagBody(tag, *header, body) && tags.readable;
    }
    tags.area = std::min(tags.area, fileSize);
    return tags;
}

int32_t loadTagFile(TID3v2& tag, const std::string& path) {
    tag.frames.clear();
    if (const auto deferred = deferredBody(path)) {
        readBodyV23(tag, *deferred, kFlagUnsynchronised);
        return tag.frames.empty() ? 1 : 0;
    }
    UniqueFd fd = openForReading(path);
    const auto size = fd ? fileSize(fd.get()) : std::nullopt;
    if (!size) return 3;
    readLeadingTags(fd.get(), *size, tag);
    return tag.frames.empty() ? 1 : 0;
}

}  // namespace sv::id3

using namespace sv::id3;

extern "C" SV_EXPORT int32_t id3v2Load(TID3v2* tag, const char* fileName) {
    if (!tag || !fileName) return 3;
    return guarded("id3v2Load", 3, [&] { return loadTagFile(*tag, fileName); });
}

extern "C" SV_EXPORT int32_t checkForID3v2(const char* fileName) {
    if (!fileName) return 0;
    UniqueFd fd = openForReading(fileName);
    uint8_t magic[3];
    if (!fd || readAt(fd.get(), magic, 0) != sizeof magic) return 0;
    return std::memcmp(magic, kTagMagic.data(), kTagMagic.size()) == 0 ? -1 : 0;
}
