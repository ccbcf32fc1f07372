// Reading the body of an ID3v2.2 tag: three-letter identifiers and 6-byte frame
// headers (identifier, 24-bit size), whole-body unsynchronisation. Frames are
// kept under their v2.3 identifiers (frame_id_tables.cpp); their text already
// has the v2.3 encodings (0 and 1).
//
// Rules kept here:
// - The same distrust of outside bytes as the v2.3 reader: a frame that runs
//   past the body is cut there, and an identifier that is not three capitals
//   or digits ends the frames.
// - PIC names its image format with three letters where APIC has a MIME type;
//   LNK names the linked frame with a v2.2 identifier. Both are rewritten.
// - A frame without a v2.3 identifier is dropped: v2.3 cannot hold it.
// - A compressed tag (no scheme was ever defined) and an encrypted meta frame
//   (CRM) cannot be read: the tag then counts as unreadable, and saving refuses
//   to replace it.
#include <algorithm>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr uint8_t kFlagCompressed = 0x40;
constexpr size_t kV22FrameHeaderBytes = 6;

bool isV22FrameId(ByteView bytes) {
    return std::all_of(bytes.begin(), bytes.begin() + 3,
                       [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::string_view asText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string mimeTypeOf(std::string_view format) {
    const std::string upper = asciiUpper(trimSpacesAndControls(format));
    if (upper == "JPG") return "image/jpeg";
    if (upper == "-->") return upper;  // the picture is a link
    return upper.empty() ? std::string() : "image/" + asciiLower(upper);
}

// Encoding, image format (3 bytes), then as APIC: picture type, description, data.
Bytes apicFromPic(ByteView pic) {
    if (pic.size() < 4) return Bytes(pic.begin(), pic.end());
    const std::string mime = mimeTypeOf(asText(pic.subspan(1, 3)));
    Bytes apic{pic[0]};
    apic.insert(apic.end(), mime.begin(), mime.end());
    apic.push_back(0);
    apic.insert(apic.end(), pic.begin() + 4, pic.end());
    return apic;
}

// Reads one frame; false when it cannot be read.
bool appendV22Frame(TID3v2& tag, std::string_view id, ByteView data) {
    if (id == "CRM") return false;
    std::string_view v23Id = v23IdOfV22Frame(id);
    if (v23Id.empty()) return true;
    if (id == "PIC") {
        appendReadFrame(tag, v23Id, apicFromPic(data));
    } else if (id == "LNK") {
        const std::string_view linked =
            data.size() >= 3 ? v23IdOfV22Frame(asText(data.first(3))) : "";
        if (linked.empty()) return true;
        Bytes link(linked.begin(), linked.end());
        link.insert(link.end(), data.begin() + 3, data.end());
        appendReadFrame(tag, v23Id, link);
    } else {
        appendReadFrame(tag, v23Id, data);
    }
    return true;
}

}  // namespace

bool readBodyV22(TID3v2& tag, ByteView body, uint8_t flags) {
    if (flags & kFlagCompressed) return false;
    Bytes plain;
    if (flags & kFlagUnsynchronised) {
        plain = removeUnsynchronisation(body);
        body = plain;
    }
    bool readable = true;
    size_t at = 0;
    while (body.size() - at >= kV22FrameHeaderBytes && body[at] != 0) {
        const ByteView header = body.subspan(at, kV22FrameHeaderBytes);
        if (!isV22FrameId(header)) break;
        const size_t size = size_t{header[3]} << 16 | size_t{header[4]} << 8 | header[5];
        const size_t start = at + kV22FrameHeaderBytes;
        const size_t available = std::min(size, body.size() - start);
        readable = appendV22Frame(tag, asText(header.first(3)), body.subspan(start, available)) &&
                   readable;
        at = start + available;
    }
    return readable;
}

}  // namespace sv::id3
