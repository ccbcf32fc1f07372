// The CD database's exports and the one place where the exported record
// (cddbInfo) and ours (DiscRecord) turn into each other. The caller's record
// is outside input: its counts are clamped and its fixed fields read only
// within their size.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/cd/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/text.h"

namespace sv::engine::cd {

// The loops below index these fixed arrays with counts clamped to kMaxTracks. These checks tie the
// exported layout to that bound, so a change on either side fails to compile instead of writing
// past an array.
static_assert(sizeof(cddbInfo::trackOffsets) == 1024);
static_assert(sizeof(cddbInfo::playOrder) == 1024);
static_assert(sizeof(cddbInfo::trackTitles) == SV_CDDB_MAX_TRACKS * sizeof(char*));
static_assert(sizeof(cddbInfo::extendedTrackTexts) == SV_CDDB_MAX_TRACKS * sizeof(char*));
static_assert(sizeof(cddbInfo::submittedVia) == 80 && sizeof(cddbInfo::discTitle) == 80);
static_assert(sizeof(cddbInfo::mediaIdentity) == 16);
static_assert(SV_CDDB_MAX_TRACKS == kMaxTracks);

namespace {

// The tag handed to strallocex for every text block this file allocates for the caller.
constexpr const char* kTextTag = "cddb";

// strnlen stops at `size`, so a fixed field with no terminating zero is read only within its own
// bytes before it is converted to UTF-8.
std::string fieldText(const char* field, size_t size) {
    return legacyToUtf8(std::string_view(field, strnlen(field, size)), "WINDOWS-1252");
}

// A null pointer in the caller's record reads as an empty text.
std::string pointerText(const char* text) {
    return text ? legacyToUtf8(text, "WINDOWS-1252") : std::string();
}

// Empty texts go out as null, as fillInfo promises, so no block is allocated for them.
char* allocatedText(const std::string& text) {
    return text.empty() ? nullptr : strallocex(text.c_str(), kTextTag);
}

// Keeps a caller's count inside the fixed arrays: -5 gives 0, and any count above kMaxTracks gives
// kMaxTracks.
int32_t count(int32_t value) {
    return std::clamp(value, int32_t{0}, kMaxTracks);
}

}  // namespace

DiscRecord recordFromInfo(const cddbInfo& info) {
    DiscRecord record;
    record.discId = info.discId;
    const int32_t tracks = count(info.trackCount);
    // The record starts empty, so this sizes all three per-track lists to exactly `tracks` before
    // the indexed writes below.
    record.ensureTracks(tracks);
    for (size_t t = 0; t < static_cast<size_t>(tracks); ++t) {
        record.trackOffsets[t] = info.trackOffsets[t];
        record.trackTitles[t] = pointerText(info.trackTitles[t]);
        record.extendedTrackTexts[t] = pointerText(info.extendedTrackTexts[t]);
    }
    record.leadOut = info.leadOut;
    record.discLengthSeconds = info.discLength;
    record.revision = info.revision;
    record.submittedVia = fieldText(info.submittedVia, sizeof info.submittedVia);
    // Converting Windows-1252 to UTF-8 can make an 80-byte title longer, because each accented
    // character takes two bytes. The cut keeps the record's limit of kDiscTitleMax bytes.
    record.discTitle =
        std::string(cutUtf8(fieldText(info.discTitle, sizeof info.discTitle), kDiscTitleMax));
    record.extendedDiscText = pointerText(info.extendedDiscText);
    // Only the number of entries is clamped; the track numbers in the play order are copied as
    // they are.
    record.playOrder.assign(info.playOrder, info.playOrder + count(info.playOrderCount));
    // DiscRecord allows at most 15 characters here.
    record.mediaIdentity =
        std::string(cutUtf8(fieldText(info.mediaIdentity, sizeof info.mediaIdentity), 15));
    return record;
}

// The caller's record must already be cleared, since nothing in it is freed before it is
// overwritten.
void fillInfo(cddbInfo& info, const DiscRecord& record) {
    info.discId = record.discId;
    const auto tracks = static_cast<size_t>(count(record.trackCount));
    info.trackCount = static_cast<int32_t>(tracks);
    // A parsed record's lists may be shorter than its trackCount. Missing entries come out as 0
    // offsets and null titles instead of reads past the vectors.
    const auto at = [](const auto& list, size_t index) {
        return index < list.size() ? list[index]
                                   : typename std::decay_t<decltype(list)>::value_type{};
    };
    for (size_t t = 0; t < tracks; ++t) {
        info.trackOffsets[t] = at(record.trackOffsets, t);
        info.trackTitles[t] = allocatedText(at(record.trackTitles, t));
        info.extendedTrackTexts[t] = allocatedText(at(record.extendedTrackTexts, t));
    }
    info.leadOut = record.leadOut;
    info.discLength = record.discLengthSeconds;
    info.revision = record.revision;
    copyToBuffer(info.submittedVia, sizeof info.submittedVia, record.submittedVia);
    copyToBuffer(info.discTitle, sizeof info.discTitle, record.discTitle);
    info.extendedDiscText = allocatedText(record.extendedDiscText);
    // The play order is capped at kMaxTracks entries so that it fits the fixed array.
    const size_t order = std::min(record.playOrder.size(), static_cast<size_t>(kMaxTracks));
    info.playOrderCount = static_cast<int32_t>(order);
    std::copy_n(record.playOrder.begin(), order, info.playOrder);
    copyToBuffer(info.mediaIdentity, sizeof info.mediaIdentity, record.mediaIdentity);
}

}  // namespace sv::engine::cd

namespace cd = sv::engine::cd;

// The record is cleared and given its id before the guard. An unknown disc, or a failure inside
// the guard, therefore leaves the caller a zeroed record and a result of 0.
extern "C" SV_EXPORT int32_t cddbGetInfo(uint32_t discId, cddbInfo* info) {
    if (!info) return 0;
    std::memset(info, 0, sizeof *info);
    info->discId = discId;
    return sv::boundaryGuard("cddbGetInfo", int32_t{0}, [&] {
        const std::optional<cd::DiscRecord> record = cd::readDiscRecord(discId);
        if (!record) return int32_t{0};
        cd::fillInfo(*info, *record);
        return sv::engine::kTrue;
    });
}

extern "C" SV_EXPORT int32_t cddbSetInfo(uint32_t discId, const cddbInfo* info) {
    if (!info) return 0;
    return sv::boundaryGuard("cddbSetInfo", int32_t{0}, [&] {
        cd::DiscRecord record = cd::recordFromInfo(*info);
        record.discId = discId;  // the file and its DISCID line agree
        return cd::writeDiscRecord(record) ? sv::engine::kTrue : int32_t{0};
    });
}

// The letter is uppercased so 'd' and 'D' name the same drive. The cast to unsigned char keeps
// toupper away from negative values.
extern "C" SV_EXPORT int32_t cddbCreateInfo(char driveLetter, cddbInfo* info) {
    if (!info) return 0;
    std::memset(info, 0, sizeof *info);
    return sv::boundaryGuard("cddbCreateInfo", int32_t{0}, [&] {
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(driveLetter)));
        const std::optional<cd::DiscRecord> record = cd::createDiscRecord(letter);
        if (!record) return int32_t{0};
        cd::fillInfo(*info, *record);
        return sv::engine::kTrue;
    });
}

// A null record and any failure inside the guard both still answer kTrue.
extern "C" SV_EXPORT int32_t cddbQueryInfo(uint32_t, cddbInfo* info) {
    if (!info) return sv::engine::kTrue;
    return sv::boundaryGuard("cddbQueryInfo", sv::engine::kTrue, [&] {
        cd::DiscRecord record = cd::recordFromInfo(*info);
        cd::importTitles(record);
        sv::copyToBuffer(info->discTitle, sizeof info->discTitle, record.discTitle);
        // Only the titles that changed are replaced; the others keep their blocks.
        for (size_t t = 0; t < static_cast<size_t>(record.trackCount); ++t) {
            // This is a reference into the caller's array, so the replacement lands in the
            // caller's record. The loop bound was already clamped by recordFromInfo.
            char*& title = info->trackTitles[t];
            // A null title counts as "", so a null title and an empty one are equal and neither is
            // reallocated.
            if (record.trackTitles[t] == (title ? title : "")) continue;
            _mfree(title);
            title = cd::allocatedText(record.trackTitles[t]);
        }
        return sv::engine::kTrue;
    });
}

// Every slot of both title arrays is freed, not only the first trackCount. Each pointer is then
// nulled so the record keeps no pointer to a freed block.
extern "C" SV_EXPORT void cddbFreeInfo(cddbInfo* info) {
    if (!info) return;
    sv::boundaryGuard("cddbFreeInfo", [&] {
        _mfree(info->extendedDiscText);
        info->extendedDiscText = nullptr;
        for (char*& text : info->trackTitles) {
            _mfree(text);
            text = nullptr;
        }
        for (char*& text : info->extendedTrackTexts) {
            _mfree(text);
            text = nullptr;
        }
    });
}
