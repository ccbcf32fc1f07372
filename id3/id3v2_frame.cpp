// ID3v2 frame objects: identifiers, default data for new frames, and the one
// place that swaps a frame's data for a new block from the library's allocator.
#include <algorithm>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

// Fixed-size fields take their declared size, text kinds take one zero byte and encoded-text kinds
// two zero bytes (room for an 8-bit or a UTF-16 terminator), and binary fields start empty.
size_t defaultExtent(const FieldDef& def) {
    if (isFixedSize(def)) return static_cast<size_t>(def.size);
    if (def.kind == "text" || def.kind == "mtext" || def.kind == "ftext") return 1;
    if (def.kind == "enctext" || def.kind == "menctext" || def.kind == "fenctext") return 2;
    return 0;  // binary
}

// Writes over the zeros of one field: the encoding byte becomes UTF-16, and a language field gets
// as many letters of the user's language code as it holds (a two-byte field takes "en" of "eng").
void fillDefault(const FieldDef& def, std::span<uint8_t> field) {
    if (def.kind == "encoding" && !field.empty()) {
        field[0] = kEncodingUtf16;  // new frames hold Unicode text
    } else if (def.kind == "language") {
        const std::string code = userLanguageCode();
        std::copy_n(code.begin(), std::min(code.size(), field.size()), field.begin());
    }
}

}  // namespace

// Exactly four ASCII letters or digits, in either case; makeFrame lower-cases them afterwards.
bool isValidFrameId(std::string_view id) {
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// The type stays null for an identifier the definitions do not know, and such a frame offers no
// fields.
std::unique_ptr<TID3v2Frame> makeFrame(std::string_view id) {
    auto frame = std::make_unique<TID3v2Frame>();
    frame->id = asciiLower(id);
    frame->type = findFrameType(frame->id);
    return frame;
}

// Lays the fields end to end in definition order; each is zero-filled by resize before fillDefault
// sees only its own span.
Bytes newFrameData(const TFrameType& type) {
    Bytes data;
    for (const FieldDef& def : type.fields) {
        const size_t start = data.size();
        data.resize(start + defaultExtent(def), 0);
        fillDefault(def, std::span<uint8_t>(data).subspan(start));
    }
    return data;
}

// copyToBlock gives null for empty bytes too, so null counts as a refusal only when there were
// bytes; the frame is touched only after both checks pass.
bool setFrameData(TID3v2Frame& frame, ByteView bytes) {
    if (bytes.size() > kMaxFrameData) return false;
    Block block = copyToBlock(bytes, frame.id);
    if (!block && !bytes.empty()) return false;
    frame.data = std::move(block);
    frame.dataLength = static_cast<int32_t>(bytes.size());
    return true;
}

// When the data is refused, the frame is freed here and the tag's list stays as it was.
TID3v2Frame* appendReadFrame(TID3v2& tag, std::string_view id, ByteView data,
                             std::optional<uint8_t> group) {
    auto frame = makeFrame(id);
    frame->grouped = group.has_value();
    frame->groupId = group.value_or(0);
    if (!setFrameData(*frame, data)) return nullptr;
    tag.frames.push_back(std::move(frame));
    return tag.frames.back().get();
}

}  // namespace sv::id3
