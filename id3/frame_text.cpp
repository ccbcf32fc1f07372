// Fields read and written as text. Inside the library text is UTF-8; in a frame
// it is Windows-1252 (encoding 0, and every string that does not follow the
// encoding) or UTF-16 with a byte-order mark (encoding 1).
//
// Rules kept here:
// - Multi-string kinds (mtext, menctext) hold zero-separated strings and show
//   them as one text with line feeds; each UTF-16 string may carry its own mark.
// - A string that follows the encoding is written as Windows-1252 while the
//   frame's encoding is 0 and every character fits (0x80..0x9F excluded, see
//   text_encoding.cpp); otherwise the frame is
//   switched to encoding 1 (its other strings re-written in UTF-16) first, so
//   no character is ever lost.
// - A string that does not follow the encoding (URLs, MIME types) has no Unicode
//   form: it is written as Windows-1252 when it fits, else as UTF-8, which
//   reads back unchanged.
#include <algorithm>
#include <iterator>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr uint16_t kLineFeed = 0x000A;

bool isZeroUnit(ByteView bytes, size_t at) {
    return bytes[at] == 0 && bytes[at + 1] == 0;
}

ByteView withoutTrailingZeroUnits(ByteView bytes) {
    size_t end = bytes.size() & ~size_t{1};
    while (end >= 2 && isZeroUnit(bytes, end - 2)) end -= 2;
    return bytes.first(end);
}

// One UTF-16 string; a leading mark sets the byte order for it and what follows.
std::string decodeUtf16String(ByteView units, bool& bigEndian) {
    if (const ByteOrderMark mark = byteOrderMarkOf(units); mark != ByteOrderMark::none) {
        bigEndian = mark == ByteOrderMark::bigEndian;
        units = units.subspan(2);
    }
    return utf16ToUtf8(units, bigEndian);
}

std::string decodeUtf16(ByteView bytes, bool bigEndian, bool multi) {
    bytes = withoutTrailingZeroUnits(bytes);
    if (!multi) return decodeUtf16String(bytes, bigEndian);
    std::string text;
    size_t start = 0;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        if (!isZeroUnit(bytes, at)) continue;
        text += decodeUtf16String(bytes.subspan(start, at - start), bigEndian);
        text += '\n';
        start = at + 2;
    }
    return text + decodeUtf16String(bytes.subspan(start), bigEndian);
}

std::string decodeLegacy(ByteView bytes, bool multi) {
    while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
    Bytes copy(bytes.begin(), bytes.end());
    if (multi) std::replace(copy.begin(), copy.end(), uint8_t{0}, uint8_t{'\n'});
    return legacyToUtf8(copy);
}

Bytes legacyBytes(std::string_view legacy, bool multi) {
    Bytes bytes(legacy.begin(), legacy.end());
    if (multi) std::replace(bytes.begin(), bytes.end(), uint8_t{'\n'}, uint8_t{0});
    bytes.push_back(0);
    return bytes;
}

Bytes utf16Bytes(std::string_view text, bool multi) {
    Bytes units = utf8ToUtf16Le(text);
    if (multi) {
        for (size_t at = 0; at + 1 < units.size(); at += 2)
            if (units[at] == kLineFeed && units[at + 1] == 0) units[at] = 0;
    }
    units.insert(units.begin(), std::begin(kByteOrderMarkLe), std::end(kByteOrderMarkLe));
    units.push_back(0);
    units.push_back(0);
    return units;
}

// Re-writes every string that follows the encoding in UTF-16 and sets the
// encoding to UTF-16 with marks.
bool switchToUnicode(TID3v2Frame& frame) {
    const ByteView data = frame.bytes();
    Bytes rebuilt;
    size_t end = 0;
    for (const FieldSpan& span : splitFields(frame)) {
        const ByteView bytes = data.subspan(span.offset, span.extent);
        if (followsEncoding(*span.def)) {
            const Bytes utf16 = utf16Bytes(readFieldText(frame, span), isMultiString(*span.def));
            rebuilt.insert(rebuilt.end(), utf16.begin(), utf16.end());
        } else {
            const size_t start = rebuilt.size();
            rebuilt.insert(rebuilt.end(), bytes.begin(), bytes.end());
            if (span.def->kind == "encoding" && !bytes.empty()) rebuilt[start] = kEncodingUtf16;
        }
        end = span.offset + span.extent;
    }
    rebuilt.insert(rebuilt.end(), data.begin() + long(end), data.end());
    return rebuilt.size() <= kMaxFrameData && setFrameData(frame, rebuilt);
}

Bytes encodeForField(TID3v2Frame& frame, const FieldDef& def, std::string_view text) {
    const bool multi = isMultiString(def);
    if (!followsEncoding(def)) return legacyBytes(utf8ToLegacy(text), multi);
    if (frameEncoding(frame) == kEncodingLatin1) {
        if (auto legacy = utf8ToLatin1(text)) return legacyBytes(*legacy, multi);
    }
    return utf16Bytes(text, multi);
}

}  // namespace

std::string readFieldText(const TID3v2Frame& frame, const FieldSpan& field) {
    const ByteView bytes = frame.bytes().subspan(field.offset, field.extent);
    const bool multi = isMultiString(*field.def);
    if (const ByteOrderMark mark = byteOrderMarkOf(bytes); mark != ByteOrderMark::none)
        return decodeUtf16(bytes, mark == ByteOrderMark::bigEndian, multi);
    const uint8_t encoding = followsEncoding(*field.def) ? frameEncoding(frame) : kEncodingLatin1;
    if (isUtf16Encoding(encoding)) return decodeUtf16(bytes, encoding == kEncodingUtf16Be, multi);
    return decodeLegacy(bytes, multi);
}

void writeFieldText(TID3v2Frame& frame, std::string_view name, std::string_view text) {
    auto field = locateField(frame, name);
    if (!field) return;
    const uint8_t encoding = frameEncoding(frame);
    const bool v23Encoding = encoding == kEncodingLatin1 || encoding == kEncodingUtf16;
    const bool needsUnicode = !v23Encoding || (encoding == kEncodingLatin1 && !utf8ToLatin1(text));
    if (followsEncoding(*field->def) && needsUnicode) {
        if (!switchToUnicode(frame)) return;
        field = locateField(frame, name);
        if (!field) return;
    }
    replaceFieldBytes(frame, *field, encodeForField(frame, *field->def, text));
}

}  // namespace sv::id3

using namespace sv::id3;

extern "C" SV_EXPORT void id3v2GetStringField(TID3v2Frame* frame, const char* field, char* text,
                                              int32_t maxLength) {
    if (!text || maxLength < 0) return;
    text[0] = '\0';
    if (!frame || !field) return;
    if (const auto span = locateField(*frame, field))
        copyToBuffer(text, static_cast<size_t>(maxLength) + 1, readFieldText(*frame, *span));
}

extern "C" SV_EXPORT void id3v2SetStringField(TID3v2Frame* frame, const char* field,
                                              const char* text) {
    if (frame && field) writeFieldText(*frame, field, textOrEmpty(text));
}
