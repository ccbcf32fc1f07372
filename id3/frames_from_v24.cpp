// v2.4 frames in their v2.3 form. The model is v2.3: its strings are
// ISO-8859-1 (encoding 0) or UTF-16 with a byte-order mark (encoding 1), a text
// frame holds one string, and a date is TYER, TDAT and TIME.
//
// Rules kept here:
// - A frame is re-encoded only when v2.3 cannot hold it as it is: UTF-16BE
//   (encoding 2) or UTF-8 (encoding 3) text, or a text frame with several
//   strings. Its strings then go to encoding 0 when every one fits ISO-8859-1,
//   else to encoding 1; every other byte of the frame stays as it was.
// - Where a frame's strings lie comes from its fields in the frame definitions
//   (frame_definitions_text.inc); the few frames whose strings the definitions
//   do not show are described below. A frame without a layout keeps its
//   bytes, and so does one with an encoding byte no version defines.
// - Several strings of one field (v2.4's lists) become one, joined by "/", the
//   separator v2.3 uses; people lists keep their strings apart.
// - TDRC becomes TYER, TDAT (DDMM) and TIME (HHMM) as far as its timestamp goes;
//   TDOR becomes TORY. A timestamp without a four-digit year keeps its frame.
// - TIPL and TMCL become one IPLS, the only one v2.3 allows, where the first
//   of them stood. A frame made this way gives way to one of the same
//   identifier that the tag holds itself.
#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

// The segments of a frame after its encoding byte.
enum class Segment {
    latin1,   // a zero-terminated ISO-8859-1 string, whatever the encoding
    encoded,  // one string in the frame's encoding
    joined,   // the strings up to the end, one field
    list,     // the strings up to the end, each its own
    fixed,    // a number of bytes (the picture type, a language, a date)
    synced,   // up to the end: a string in the frame's encoding and a 4-byte time, repeated
    rest,     // bytes up to the end
};

struct SegmentShape {
    Segment segment;
    size_t size = 0;  // of a fixed segment
};

using Layout = std::vector<SegmentShape>;

// A frame's segments from its fields in the frame definitions. Only the last
// string that follows the encoding may be one of v2.4's lists; a string that
// does not follow it ends with a zero unless it is the last field (the URL of
// WXXX). Frames whose fields do not start with the encoding byte have no
// strings to re-encode: none.
std::optional<Layout> layoutFromFields(const std::vector<FieldDef>& fields) {
    if (fields.empty() || fields.front().kind != "encoding") return std::nullopt;
    Layout layout;
    for (size_t i = 1; i < fields.size(); ++i) {
        const FieldDef& field = fields[i];
        const bool last = i + 1 == fields.size();
        if (isFixedSize(field)) {
            layout.push_back({Segment::fixed, static_cast<size_t>(field.size)});
        } else if (field.kind == "binary") {
            layout.push_back({Segment::rest});
        } else if (followsEncoding(field)) {
            layout.push_back({isMultiString(field) ? Segment::list
                              : last               ? Segment::joined
                                                   : Segment::encoded});
        } else {
            layout.push_back({last ? Segment::rest : Segment::latin1});
        }
    }
    return layout;
}

struct Layouts {
    std::unordered_map<std::string, Layout> byId;  // upper-case identifiers
    Layout textFrame;
};

// The layouts of the frame definitions, and the few the definitions cannot give.
Layouts makeLayouts() {
    Layouts layouts;
    const FrameDefinitions& definitions = frameDefinitions();
    for (const auto& [lowerId, index] : definitions.typeById)
        if (auto layout = layoutFromFields(definitions.types[index].fields))
            layouts.byId.emplace(asciiUpper(lowerId), std::move(*layout));
    // v2.4's own text frames (TDRC, TSOP, ...) have no definition: they are
    // laid out as every text frame is.
    layouts.textFrame = layouts.byId.at("TIT2");
    // The definitions show these frames as one binary field, as their field
    // access has them, yet their strings follow an encoding byte that v2.3
    // may not have. (TIPL and TMCL, also undefined, become IPLS from their
    // strings alone.)
    using enum Segment;
    layouts.byId.insert({
        {"SYLT", {{fixed, 3}, {fixed, 1}, {fixed, 1}, {encoded}, {synced}}},
        {"OWNE", {{latin1}, {fixed, 8}, {joined}}},
        {"COMR",
         {{latin1}, {fixed, 8}, {latin1}, {fixed, 1}, {encoded}, {encoded}, {latin1}, {rest}}},
    });
    return layouts;
}

const Layout* layoutOf(std::string_view id) {
    static const Layouts layouts = makeLayouts();
    const auto found = layouts.byId.find(std::string(id));
    if (found != layouts.byId.end()) return &found->second;
    return id.starts_with('T') ? &layouts.textFrame : nullptr;
}

// Reads frame data from the front; every read stops at the end of the data.
class Reader {
  public:
    Reader(ByteView data, uint8_t encoding) : rest_(data), encoding_(encoding) {}
    bool atEnd() const { return rest_.empty(); }

    ByteView take(size_t count) {
        const ByteView taken = rest_.first(std::min(count, rest_.size()));
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

    // A zero-terminated byte string, terminator included.
    ByteView takeNarrow() {
        const auto zero = std::find(rest_.begin(), rest_.end(), uint8_t{0});
        return take(static_cast<size_t>(zero - rest_.begin()) + 1);
    }

    std::string takeString() {
        if (!isUtf16Encoding(encoding_)) {
            ByteView bytes = takeNarrow();
            if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            return encoding_ == kEncodingUtf8 && isValidUtf8(text) ? std::string(text)
                                                                   : legacyToUtf8(bytes);
        }
        size_t end = 0;
        while (end + 1 < rest_.size() && (rest_[end] != 0 || rest_[end + 1] != 0)) end += 2;
        ByteView units = rest_.first(end);
        take(end + 2);
        bool bigEndian = encoding_ == kEncodingUtf16Be;
        if (const ByteOrderMark mark = byteOrderMarkOf(units); mark != ByteOrderMark::none) {
            bigEndian = mark == ByteOrderMark::bigEndian;
            units = units.subspan(2);
        }
        return utf16ToUtf8(units, bigEndian);
    }

    std::vector<std::string> takeStrings() {
        std::vector<std::string> strings;
        while (!atEnd()) strings.push_back(takeString());
        return strings;
    }

  private:
    ByteView rest_;
    uint8_t encoding_;
};

// A frame taken apart: raw bytes and strings, in order.
struct Piece {
    bool isText = false;
    std::string text;  // UTF-8
    Bytes raw;
};

struct Decoded {
    std::vector<Piece> pieces;
    bool hadLists = false;  // a field held more than one string
};

void addRaw(Decoded& decoded, ByteView bytes) {
    decoded.pieces.push_back(Piece{false, {}, Bytes(bytes.begin(), bytes.end())});
}

void addText(Decoded& decoded, std::string text) {
    decoded.pieces.push_back(Piece{true, std::move(text), {}});
}

std::string joined(const std::vector<std::string>& strings) {
    std::string text;
    for (const std::string& string : strings) text += (text.empty() ? "" : "/") + string;
    return text;
}

Decoded decode(const Layout& layout, Reader& reader) {
    Decoded decoded;
    for (const SegmentShape& shape : layout) {
        switch (shape.segment) {
            case Segment::latin1:
                addRaw(decoded, reader.takeNarrow());
                break;
            case Segment::encoded:
                addText(decoded, reader.takeString());
                break;
            case Segment::joined: {
                const auto strings = reader.takeStrings();
                decoded.hadLists |= strings.size() > 1;
                addText(decoded, joined(strings));
                break;
            }
            case Segment::list:
                for (std::string& string : reader.takeStrings())
                    addText(decoded, std::move(string));
                break;
            case Segment::synced:
                while (!reader.atEnd()) {
                    addText(decoded, reader.takeString());
                    addRaw(decoded, reader.take(4));
                }
                break;
            case Segment::rest:
                addRaw(decoded, reader.take(SIZE_MAX));
                break;
            case Segment::fixed:
                addRaw(decoded, reader.take(shape.size));
                break;
        }
    }
    return decoded;
}

uint8_t encodingFor(const std::vector<Piece>& pieces) {
    const bool fits = std::all_of(pieces.begin(), pieces.end(), [](const Piece& piece) {
        return !piece.isText || utf8ToLatin1(piece.text).has_value();
    });
    return fits ? kEncodingLatin1 : kEncodingUtf16;
}

void appendString(Bytes& out, std::string_view text, uint8_t encoding) {
    if (encoding == kEncodingLatin1) {
        const std::string latin1 = utf8ToLatin1(text).value_or(std::string());
        out.insert(out.end(), latin1.begin(), latin1.end());
        out.push_back(0);
        return;
    }
    const Bytes units = utf8ToUtf16Le(text);
    out.insert(out.end(), std::begin(kByteOrderMarkLe), std::end(kByteOrderMarkLe));
    out.insert(out.end(), units.begin(), units.end());
    out.insert(out.end(), {0, 0});
}

Bytes encode(const std::vector<Piece>& pieces) {
    const uint8_t encoding = encodingFor(pieces);
    Bytes out{encoding};
    for (const Piece& piece : pieces) {
        if (piece.isText) {
            appendString(out, piece.text, encoding);
        } else {
            out.insert(out.end(), piece.raw.begin(), piece.raw.end());
        }
    }
    return out;
}

uint8_t encodingOf(ByteView data) {
    return data.empty() ? kEncodingLatin1 : data[0];
}

// The strings of a frame that starts with an encoding byte.
std::vector<std::string> stringsOf(ByteView data) {
    Reader reader(data.subspan(std::min<size_t>(1, data.size())), encodingOf(data));
    return reader.takeStrings();
}

// The frame's data as v2.3 holds it.
Bytes v23Data(std::string_view id, ByteView data) {
    const Layout* layout = layoutOf(id);
    const uint8_t encoding = encodingOf(data);
    if (!layout || data.empty() || encoding > kEncodingUtf8) return Bytes(data.begin(), data.end());
    Reader reader(data.subspan(1), encoding);
    const Decoded decoded = decode(*layout, reader);
    const bool v23Encoding = encoding == kEncodingLatin1 || encoding == kEncodingUtf16;
    if (v23Encoding && !decoded.hadLists) return Bytes(data.begin(), data.end());
    return encode(decoded.pieces);
}

Bytes textFrameData(const std::vector<std::string>& strings) {
    std::vector<Piece> pieces;
    for (const std::string& string : strings) pieces.push_back(Piece{true, string, {}});
    return encode(pieces);
}

bool isDigits(std::string_view text, size_t at, size_t count) {
    return text.size() >= at + count &&
           std::all_of(text.begin() + long(at), text.begin() + long(at + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The pieces of "YYYY-MM-DDTHH:MM:SS" (any tail may be missing) that v2.3 has.
struct TimestampPieces {
    std::string year, dayMonth, hourMinute;
};

std::optional<TimestampPieces> splitTimestamp(std::string_view text) {
    if (!isDigits(text, 0, 4)) return std::nullopt;
    TimestampPieces pieces{std::string(text.substr(0, 4)), {}, {}};
    const auto field = [&](size_t at, char separator) {
        return text.size() > at && text[at - 1] == separator && isDigits(text, at, 2);
    };
    if (field(5, '-') && field(8, '-')) {
        pieces.dayMonth = std::string(text.substr(8, 2)) + std::string(text.substr(5, 2));
        if (field(11, 'T') && field(14, ':'))
            pieces.hourMinute = std::string(text.substr(11, 2)) + std::string(text.substr(14, 2));
    }
    return pieces;
}

bool isDerivedId(std::string_view id) {
    return id == "TYER" || id == "TDAT" || id == "TIME" || id == "TORY" || id == "IPLS";
}

// Turns one tag's frames into v2.3 frames and keeps what several of them share.
class Converter {
  public:
    explicit Converter(TID3v2& tag) : tag_(tag) {}

    void add(const V24Frame& frame) {
        switch (v24FrameFate(frame.id)) {
            case V24Fate::toDate:
                return addDate(frame, false);
            case V24Fate::toYear:
                return addDate(frame, true);
            case V24Fate::toPeople:
                return addPeople(frame);
            case V24Fate::dropped:
                return;
            case V24Fate::kept:
                break;
        }
        if (isDerivedId(frame.id)) explicitIds_.push_back(frame.id);
        appendReadFrame(tag_, frame.id, v23Data(frame.id, frame.data), frame.group);
    }

    void finish() {
        if (people_) setFrameData(*people_, textFrameData(peopleNames_));
        std::erase_if(tag_.frames, [&](const auto& frame) {
            return std::find(derived_.begin(), derived_.end(), frame.get()) != derived_.end() &&
                   std::find(explicitIds_.begin(), explicitIds_.end(), asciiUpper(frame->id)) !=
                       explicitIds_.end();
        });
    }

  private:
    void derive(std::string_view id, std::string_view text, std::optional<uint8_t> group) {
        if (const auto* frame =
                appendReadFrame(tag_, id, textFrameData({std::string(text)}), group))
            derived_.push_back(frame);
    }

    void addDate(const V24Frame& frame, bool yearOnly) {
        const auto strings = stringsOf(frame.data);
        const auto pieces = splitTimestamp(strings.empty() ? "" : strings.front());
        if (!pieces) {
            appendReadFrame(tag_, frame.id, v23Data(frame.id, frame.data), frame.group);
            return;
        }
        derive(yearOnly ? "TORY" : "TYER", pieces->year, frame.group);
        if (yearOnly) return;
        if (!pieces->dayMonth.empty()) derive("TDAT", pieces->dayMonth, frame.group);
        if (!pieces->hourMinute.empty()) derive("TIME", pieces->hourMinute, frame.group);
    }

    void addPeople(const V24Frame& frame) {
        auto names = stringsOf(frame.data);
        if (names.size() % 2 != 0) names.emplace_back();  // keeps role and name in pairs
        peopleNames_.insert(peopleNames_.end(), names.begin(), names.end());
        if (people_) return;
        people_ = appendReadFrame(tag_, "IPLS", Bytes{kEncodingLatin1}, frame.group);
        if (people_) derived_.push_back(people_);
    }

    TID3v2& tag_;
    std::vector<const TID3v2Frame*> derived_;
    std::vector<std::string> explicitIds_;
    TID3v2Frame* people_ = nullptr;
    std::vector<std::string> peopleNames_;
};

}  // namespace

void appendV24Frames(TID3v2& tag, const std::vector<V24Frame>& frames) {
    Converter converter(tag);
    for (const V24Frame& frame : frames) converter.add(frame);
    converter.finish();
}

}  // namespace sv::id3
