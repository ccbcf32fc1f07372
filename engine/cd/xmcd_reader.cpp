// A disc's record from any xmcd text: ours, or a file of the CD database family
// written by another program (often in ISO-8859-1, with lines of its own).
// Malformed lines are skipped and numbers that do not parse read as 0; what
// the record cannot hold is dropped: at most kMaxTracks offsets, tracks and
// play-order entries, titles cut on character boundaries to what the
// exported record's fields hold.
#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/cd/internal.h"
#include "engine/cd/xmcd_syntax.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

using xmcd::trim;

constexpr size_t kMediaIdentityMax = 15;
constexpr size_t kSubmittedViaMax = 79;

// A whole decimal integer with an optional sign that fits an int32.
std::optional<int32_t> decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Cut to maxBytes on a character boundary; a cut may leave a blank at the end,
// which a reader of the written file would trim, so it goes now.
std::string cutText(std::string_view text, size_t maxBytes) {
    return std::string(trim(cutUtf8(text, maxBytes)));
}

// The track index of a "TTITLE<n>" or "EXTT<n>" key: 0 when the rest is not
// a number (as the format has always read it), nothing outside the record.
std::optional<size_t> trackIndex(std::string_view rest) {
    rest = trim(rest);
    const bool digits = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+';
    });
    if (!digits) return 0;
    const std::optional<int32_t> index = decimal(rest);
    if (!index || *index < 0 || *index >= kMaxTracks) return std::nullopt;
    return static_cast<size_t>(*index);
}

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {  // a last lone backslash stays
            out += text[at];
            continue;
        }
        const char next = text[++at];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

class Reader {
  public:
    explicit Reader(uint32_t discId) { record_.discId = discId; }

    void line(std::string_view text) {
        text = trim(text);
        if (text.starts_with('#'))
            comment(trim(text.substr(1)));
        else if (const size_t equals = text.find('='); equals != std::string_view::npos)
            keyValue(trim(text.substr(0, equals)), trim(text.substr(equals + 1)));
    }

    DiscRecord finish() {
        record_.extendedDiscText = unescape(record_.extendedDiscText);
        for (std::string& text : record_.extendedTrackTexts) text = unescape(text);
        // Files of other programs give the disc length but no lead-out; the
        // length was taken from the lead-out, so it gives the lead-out to
        // within a second and the last track keeps a length.
        if (!leadOutSeen_ && record_.discLengthSeconds > 0 &&
            record_.discLengthSeconds <= INT32_MAX / kFramesPerSecond)
            record_.leadOut = record_.discLengthSeconds * kFramesPerSecond;
        return std::move(record_);
    }

  private:
    static int32_t number(std::string_view text) { return decimal(trim(text)).value_or(0); }

    void comment(std::string_view text) {
        if (equalsNoCase(text, "Track frame offsets:")) {
            offsetMode_ = true;
            nextOffset_ = 0;
        } else if (startsWithNoCase(text, "Disc length:")) {
            std::string_view rest = trim(text.substr(12));
            record_.discLengthSeconds = number(rest.substr(0, rest.find(' ')));
        } else if (startsWithNoCase(text, "Revision:")) {
            record_.revision = number(text.substr(9));
        } else if (startsWithNoCase(text, "Submitted via:")) {
            record_.submittedVia = cutText(trim(text.substr(14)), kSubmittedViaMax);
        } else if (startsWithNoCase(text, "MCI ID:")) {
            record_.mediaIdentity = cutText(trim(text.substr(7)), kMediaIdentityMax);
        } else if (startsWithNoCase(text, "Leadout:")) {
            record_.leadOut = number(text.substr(8));
            leadOutSeen_ = true;
        } else if (offsetMode_) {
            const std::optional<int32_t> offset = decimal(text);
            if (!offset) {
                offsetMode_ = false;
            } else if (nextOffset_ < kMaxTracks) {  // a longer list has no room
                record_.ensureTracks(nextOffset_ + 1);
                record_.trackOffsets[static_cast<size_t>(nextOffset_++)] = *offset;
            }
        }
    }

    void keyValue(std::string_view key, std::string_view value) {
        if (value.empty()) return;
        if (equalsNoCase(key, "DTITLE")) {
            record_.discTitle = cutText(value, kDiscTitleMax);
        } else if (equalsNoCase(key, "EXTD")) {
            record_.extendedDiscText += value;
        } else if (equalsNoCase(key, "PLAYORDER")) {
            playOrder(value);
        } else if (startsWithNoCase(key, "TTITLE")) {
            if (const std::optional<size_t> index = track(key.substr(6)))
                record_.trackTitles[*index] = cutText(value, kTitleMax);
        } else if (startsWithNoCase(key, "EXTT")) {
            if (const std::optional<size_t> index = track(key.substr(4)))
                record_.extendedTrackTexts[*index] += value;
        }
    }

    std::optional<size_t> track(std::string_view rest) {
        const std::optional<size_t> index = trackIndex(rest);
        if (index) record_.ensureTracks(static_cast<int32_t>(*index) + 1);
        return index;
    }

    void playOrder(std::string_view value) {
        while (record_.playOrder.size() < static_cast<size_t>(kMaxTracks)) {
            const size_t comma = value.find(',');
            record_.playOrder.push_back(number(value.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            value.remove_prefix(comma + 1);
        }
    }

    DiscRecord record_;
    bool offsetMode_ = false;
    int32_t nextOffset_ = 0;
    bool leadOutSeen_ = false;
};

}  // namespace

DiscRecord parseXmcd(std::string_view text, uint32_t discId) {
    // Ours are UTF-8; files of other programs are mostly ISO-8859-1, read as
    // its superset Windows-1252.
    const std::string utf8 = legacyToUtf8(text, "WINDOWS-1252");
    Reader reader(discId);
    std::string_view rest = utf8;
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        reader.line(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return reader.finish();
}

}  // namespace sv::engine::cd
