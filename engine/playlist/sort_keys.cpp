// The sort key of a line: the key text the sort type selects (file name,
// path, title, or a field of the file's ID3v1 tag), then the modifiers.
//
// Rules kept here:
// - One collation for sorting and finding (collation.cpp): keys are the
//   collation keys of the texts and compare bytewise.
// - A key is its text and, as a separate tie-breaker, the line's description
//   (see SortKeys in internal.h).
// - ID3v1 fields are decoded by the tag library (cut at the first zero, read
//   as Windows-1252 unless they are UTF-8, never cut short) and trimmed of
//   spaces and control characters. The track number counts only when the
//   ID3v1.1 test holds (byte 125 zero, byte 126 not); otherwise byte 126 is
//   comment text.
// - The group prefix of 0x10000 / 0x40000 goes in front of the text after a
//   leading number has been stripped (0x80000), so that both modifiers hold
//   together.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/playlist/internal.h"
#include "id3/id3.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr size_t kTagBytes = 128;

constexpr size_t kTrackMarkerByte = 125;
constexpr size_t kTrackByte = 126;

using TagBytes = std::array<uint8_t, kTagBytes>;

std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string trackText(const TagBytes& tag) {
    const bool hasTrack = tag[kTrackMarkerByte] == 0 && tag[kTrackByte] != 0;
    return hasTrack ? std::to_string(tag[kTrackByte]) : std::string();
}

// The field of the key, "" when the file has no ID3v1 tag. The texts are
// decoded whole: a field of 30 Windows-1252 bytes can grow to 90 of UTF-8.
std::string tagKeyText(std::string_view name, int32_t key) {
    TagBytes tag{};
    if (readTag(std::string(name).c_str(), tag.data()) != 0) return {};
    if (key == kKeyTrack3) return trackText(tag);
    char title[SV_ID3V1_TEXT_BYTES], artist[SV_ID3V1_TEXT_BYTES], album[SV_ID3V1_TEXT_BYTES],
        year[SV_ID3V1_TEXT_BYTES];
    decodeTagSized(tag.data(), title, artist, album, year, nullptr, SV_ID3V1_TEXT_BYTES, nullptr,
                   nullptr);
    switch (key) {
        case kKeyArtist3:
            return std::string(trimmed(artist));
        case kKeyTitle3:
            return std::string(trimmed(title));
        case kKeyAlbum3:
            return std::string(trimmed(album));
        case kKeyYear3:
            return std::string(trimmed(year));
        default:
            return {};
    }
}

bool isTagKey(int32_t key) {
    return key == kKeyArtist3 || key == kKeyTitle3 || key == kKeyAlbum3 || key == kKeyYear3 ||
           key == kKeyTrack3;
}

// The key text before the modifiers, viewing the line's texts or `storage`;
// sets `descBreaksTies` when the description follows it as the tie-breaker.
std::string_view keyText(const SvPlaylist& pl, int32_t index, int32_t key, std::string& storage,
                         bool& descBreaksTies) {
    const std::string_view name = nameAt(pl, index);
    descBreaksTies = true;
    if (key == kKeyFileName) return path::fileName(name);
    if (key == kKeyPath) return name;
    if (isTagKey(key)) return storage = tagKeyText(name, key);
    descBreaksTies = false;
    if (key != kKeyTitle) return {};
    const std::string_view desc = descAt(pl, index);
    return desc.empty() ? std::string_view(storage = fastDescription(name)) : desc;
}

// "1"/"2"/"3" in front of the text so that groups of kinds sort apart; none
// without a grouping modifier.
std::string_view groupPrefix(int32_t flags, int32_t sortType) {
    if (sortType & kSortFoldersFirst)
        return (flags & flFolder) ? "1" : (flags & flPlaylist) ? "2" : "3";
    if (sortType & kSortPlainFirst)
        return (flags & flFolder) ? "2" : (flags & flPlaylist) ? "3" : "1";
    return {};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t skipWhile(std::string_view text, size_t at, auto predicate) {
    while (at < text.size() && predicate(text[at])) ++at;
    return at;
}

}  // namespace

std::string_view stripLeadingNumber(std::string_view text) {
    if (text.empty() || !isDigit(text.front())) return text;
    const auto isSpace = [](char c) { return c == ' '; };
    size_t at = skipWhile(text, 0, isDigit);
    at = skipWhile(text, at, isSpace);
    at = skipWhile(text, at, [](char c) { return c == ')' || c == '-' || c == '.'; });
    at = skipWhile(text, at, isSpace);
    return text.substr(at);
}

void addSortKey(SortKeys& keys, const SvPlaylist& pl, int32_t index, int32_t sortType) {
    std::string storage;
    bool descBreaksTies = false;
    std::string_view text = keyText(pl, index, sortType & kSortKeyMask, storage, descBreaksTies);
    if (sortType & kSortIgnoreNumber) text = stripLeadingNumber(text);
    keys.add(groupPrefix(lineAt(pl, index).flags, sortType), text,
             descBreaksTies ? descAt(pl, index) : std::string_view());
}

void SortKeys::add(std::string_view group, std::string_view text, std::string_view tieBreak) {
    const size_t offset = bytes_.size();
    appendCollationKey(collation_, bytes_, group, text, scratch_);
    const size_t textEnd = bytes_.size();
    appendCollationKey(collation_, bytes_, {}, tieBreak, scratch_);
    entries_.push_back({offset, static_cast<uint32_t>(textEnd - offset),
                        static_cast<uint32_t>(bytes_.size() - textEnd)});
}

}  // namespace sv::engine
