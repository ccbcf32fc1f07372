// The xmcd text of a disc's record, line by line as the CD database files have
// always been laid out (CR LF endings). Extended texts are escaped and cut
// into pieces of one line each; the cuts are placed so that a reader, which
// trims every line and joins the pieces before unescaping, gets back exactly
// the text that was written:
//   - a piece never starts or ends with a byte the reader trims (a run of
//     blanks stays inside one piece, even when that makes it longer);
//   - an escape pair and a UTF-8 character are never split;
//   - a blank at the very start of the text is escaped ("\ " reads as " ").
// Blanks at the very end of a text cannot survive the trimming of the last
// line and are not written.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/cd/internal.h"
#include "engine/cd/xmcd_syntax.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

// One indivisible piece of an escaped text: an escape pair, a UTF-8
// character or a single byte.
using Unit = std::string;

size_t utf8Length(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
    return length;
}

std::vector<Unit> escapedUnits(std::string_view text) {
    while (!text.empty() && xmcd::isBlank(text.back()) && text.back() != '\n' &&
           text.back() != '\t' && text.back() != '\r')
        text.remove_suffix(1);
    std::vector<Unit> units;
    for (size_t at = 0; at < text.size();) {
        const char c = text[at];
        switch (c) {
            case '\\':
                units.emplace_back("\\\\");
                break;
            case '\n':
                units.emplace_back("\\n");
                break;
            case '\t':
                units.emplace_back("\\t");
                break;
            case '\r':
                units.emplace_back("\\r");
                break;
            default:
                const size_t length = xmcd::isBlank(c) ? 1 : utf8Length(text, at);
                units.emplace_back(text.substr(at, length));
                at += length;
                continue;
        }
        ++at;
    }
    if (!units.empty() && xmcd::isBlank(units.front().front())) units.front().insert(0, 1, '\\');
    return units;
}

// The escaped text in pieces (see the top of the file). A piece may end after
// a unit when neither that unit's last byte nor the next unit's first byte is
// trimmed by the reader; an escaped first blank ("\\ ") ends in one. The
// text's last unit ends in no blank, so its end is always a place to cut.
std::vector<std::string> pieces(std::string_view text) {
    const std::vector<Unit> units = escapedUnits(text);
    const auto mayCutAfter = [&units](size_t j) {
        return !xmcd::isBlank(units[j].back()) &&
               (j + 1 == units.size() || !xmcd::isBlank(units[j + 1].front()));
    };
    std::vector<std::string> result;
    const size_t count = units.size();
    for (size_t first = 0; first < count;) {
        size_t end = 0;  // 0: no place to cut found yet
        size_t bytes = 0;
        for (size_t j = first; j < count; ++j) {
            if (end != 0 && bytes + units[j].size() > xmcd::kPieceBytes) break;
            bytes += units[j].size();
            if (mayCutAfter(j)) {
                end = j + 1;
                if (bytes >= xmcd::kPieceBytes) break;
            }
        }
        if (end == 0) end = count;  // cannot happen (see above); never loop forever
        std::string piece;
        for (size_t j = first; j < end; ++j) piece += units[j];
        result.push_back(std::move(piece));
        first = end;
    }
    // A last piece that fills its line is followed by an empty one, as these
    // files have always had it (readers ignore the empty line).
    if (!result.empty() && result.back().size() == xmcd::kPieceBytes) result.emplace_back();
    return result;
}

// Titles and comment values are single lines.
std::string singleLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

class Lines {
  public:
    void add(std::string_view a, std::string_view b = {}) {
        text_.append(a).append(b).append("\r\n");
    }
    void addText(std::string_view key, std::string_view text) {
        for (const std::string& piece : pieces(text)) add(key, piece);
    }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace

std::string xmcdText(const DiscRecord& record) {
    const auto tracks = static_cast<size_t>(std::clamp(record.trackCount, int32_t{0}, kMaxTracks));
    const auto at = [](const auto& list, size_t index) {
        return index < list.size() ? list[index]
                                   : typename std::decay_t<decltype(list)>::value_type{};
    };
    Lines lines;
    lines.add("# xmcd");
    lines.add("#");
    lines.add("# Track frame offsets:");
    for (size_t t = 0; t < tracks; ++t) lines.add("# ", std::to_string(at(record.trackOffsets, t)));
    lines.add("#");
    lines.add("# Leadout: ", std::to_string(record.leadOut));
    lines.add("# Disc length: ", std::to_string(record.discLengthSeconds) + " seconds");
    lines.add("# MCI ID: ", singleLine(cutUtf8(record.mediaIdentity, 15)));
    lines.add("#");
    // Each write is a new revision; the count stops at the largest int32.
    const int32_t revision = record.revision == std::numeric_limits<int32_t>::max()
                                 ? record.revision
                                 : record.revision + 1;
    lines.add("# Revision: ", std::to_string(revision));
    lines.add("# Submitted via: ", kSubmittedVia);
    lines.add("#");
    char discId[16];
    std::snprintf(discId, sizeof discId, "%8.8x", record.discId);
    lines.add("DISCID=", discId);
    lines.add("DTITLE=", cutUtf8(singleLine(record.discTitle), 80));
    for (size_t t = 0; t < tracks; ++t)
        lines.add("TTITLE" + std::to_string(t) + "=", singleLine(at(record.trackTitles, t)));
    lines.addText("EXTD=", record.extendedDiscText);
    for (size_t t = 0; t < tracks; ++t)
        lines.addText("EXTT" + std::to_string(t) + "=", at(record.extendedTrackTexts, t));
    std::string order;
    const size_t orderCount = std::min(record.playOrder.size(), static_cast<size_t>(kMaxTracks));
    for (size_t i = 0; i < orderCount; ++i) {
        if (i > 0) order += ',';
        order += std::to_string(record.playOrder[i]);
    }
    lines.add("PLAYORDER=", order);
    return lines.take();
}

}  // namespace sv::engine::cd
