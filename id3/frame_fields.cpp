// Field access inside a frame's data: where each field of the frame's type
// starts and how far it reaches, replacing a field's bytes, and fields read or
// written as numbers.
//
// Rules kept here:
// - Every extent is clamped to the data: a fixed-size field of a truncated
//   frame reaches only to the end, and a string without its terminator ends
//   with the data (it is not counted one unit past it).
// - A string starting with a byte-order mark runs in two-byte units up to and
//   including a zero unit. In a UTF-16 frame (encoding 1 or 2) the strings that
//   follow the encoding do so even without a mark, so the empty string 00 00
//   (as new frames and many writers have it) is one field, not two.
// - Numbers are little-endian with the field's width: 1 byte unsigned, 2 bytes
//   signed, 3 bytes unsigned (the language field), otherwise 4 bytes.
// - Frame data never grows past kMaxFrameData; a replacement the allocator
//   refuses leaves the frame as it was.
#include <algorithm>
#include <cstring>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

bool isStringKind(std::string_view kind) {
    return kind == "text" || kind == "enctext" || kind == "ftext" || kind == "fenctext";
}

size_t stringExtent(ByteView rest, bool wideUnits) {
    if (wideUnits || byteOrderMarkOf(rest) != ByteOrderMark::none) {
        for (size_t i = 0; i + 1 < rest.size(); i += 2)
            if (rest[i] == 0 && rest[i + 1] == 0) return i + 2;
        return rest.size();
    }
    const auto zero = std::find(rest.begin(), rest.end(), uint8_t{0});
    return zero == rest.end() ? rest.size() : static_cast<size_t>(zero - rest.begin()) + 1;
}

size_t fieldExtent(const FieldDef& def, ByteView rest, uint8_t encoding) {
    if (isFixedSize(def)) return std::min(static_cast<size_t>(def.size), rest.size());
    if (isStringKind(def.kind))
        return stringExtent(rest, followsEncoding(def) && isUtf16Encoding(encoding));
    return rest.size();  // binary, mtext, menctext and kinds this library does not know
}

// A typed frame without data still has its fields, all empty: a new frame of a
// binary-only kind (PRIV, UFID, ...) starts without data and must be fillable.
bool hasFields(const TID3v2Frame& frame) {
    return frame.type && !frame.opaque;
}

// Calls visit(span) for each field in order until it returns true.
template <typename Visit>
void walkFields(const TID3v2Frame& frame, Visit&& visit) {
    if (!hasFields(frame)) return;
    const ByteView data = frame.bytes();
    size_t offset = 0;
    uint8_t encoding = kEncodingLatin1;
    for (const FieldDef& def : frame.type->fields) {
        const FieldSpan span{&def, offset, fieldExtent(def, data.subspan(offset), encoding)};
        if (def.kind == "encoding" && span.extent > 0) encoding = data[offset];
        if (visit(span)) return;
        offset += span.extent;
    }
}

size_t intWidth(const FieldSpan& field) {
    return std::min<size_t>(field.extent, 4);
}

}  // namespace

bool isFixedSize(const FieldDef& def) {
    return def.size > 0;
}

bool isMultiString(const FieldDef& def) {
    return !def.kind.empty() && def.kind.front() == 'm';
}

bool followsEncoding(const FieldDef& def) {
    return !isFixedSize(def) && def.kind.find("enc") != std::string::npos;
}

uint8_t frameEncoding(const TID3v2Frame& frame) {
    uint8_t encoding = kEncodingLatin1;
    walkFields(frame, [&](const FieldSpan& span) {
        if (span.def->kind != "encoding") return false;
        if (span.extent > 0) encoding = frame.data[span.offset];
        return true;
    });
    return encoding;
}

std::vector<FieldSpan> splitFields(const TID3v2Frame& frame) {
    std::vector<FieldSpan> spans;
    walkFields(frame, [&](const FieldSpan& span) {
        spans.push_back(span);
        return false;
    });
    return spans;
}

std::optional<FieldSpan> locateField(const TID3v2Frame& frame, std::string_view name) {
    std::optional<FieldSpan> found;
    walkFields(frame, [&](const FieldSpan& span) {
        if (span.def->name == name) found = span;
        return found.has_value();
    });
    return found;
}

bool replaceFieldBytes(TID3v2Frame& frame, const FieldSpan& field, ByteView bytes) {
    if (isFixedSize(*field.def)) {
        const size_t count = std::min(bytes.size(), field.extent);
        if (count > 0) std::memcpy(frame.data.get() + field.offset, bytes.data(), count);
        return true;
    }
    const ByteView old = frame.bytes();
    const size_t kept = old.size() - field.extent;
    if (bytes.size() > kMaxFrameData - std::min(kept, kMaxFrameData)) {
        debugLine("field " + field.def->name + " of " + frame.id + ": frame data too large");
        return false;
    }
    Bytes data;
    data.reserve(kept + bytes.size());
    data.insert(data.end(), old.begin(), old.begin() + long(field.offset));
    data.insert(data.end(), bytes.begin(), bytes.end());
    data.insert(data.end(), old.begin() + long(field.offset + field.extent), old.end());
    return setFrameData(frame, data);
}

int32_t readIntField(const TID3v2Frame& frame, const FieldSpan& field) {
    const size_t width = intWidth(field);
    const uint8_t* bytes = frame.data.get() + field.offset;
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint32_t{bytes[i]} << (8 * i);
    if (width == 2) return static_cast<int16_t>(value);
    return static_cast<int32_t>(value);
}

void writeIntField(TID3v2Frame& frame, const FieldSpan& field, int32_t value) {
    const size_t width = intWidth(field);
    uint8_t* bytes = frame.data.get() + field.offset;
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace sv::id3

using namespace sv::id3;

extern "C" SV_EXPORT int32_t id3v2GetIntField(TID3v2Frame* frame, const char* field) {
    if (!frame || !field) return 0;
    const auto span = locateField(*frame, field);
    return span ? readIntField(*frame, *span) : 0;
}

extern "C" SV_EXPORT void id3v2SetIntField(TID3v2Frame* frame, const char* field, int32_t value) {
    if (!frame || !field) return;
    if (const auto span = locateField(*frame, field)) writeIntField(*frame, *span, value);
}

extern "C" SV_EXPORT const uint8_t* id3v2GetBinaryField(TID3v2Frame* frame, const char* field,
                                                        int32_t* length) {
    if (length) *length = 0;
    if (!frame || !field) return nullptr;
    const auto span = locateField(*frame, field);
    if (!span) return nullptr;
    if (length) *length = static_cast<int32_t>(span->extent);
    return frame->data.get() + span->offset;
}

extern "C" SV_EXPORT void id3v2SetBinaryField(TID3v2Frame* frame, const char* field,
                                              const void* bytes, int32_t length) {
    if (!frame || !field || length < 0 || (!bytes && length > 0)) return;
    const auto span = locateField(*frame, field);
    if (!span) return;
    replaceFieldBytes(*frame, *span,
                      ByteView(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length)));
}
