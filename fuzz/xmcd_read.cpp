// Fuzzes the xmcd reader on arbitrary bytes, then writes what it read and
// reads that again: the second record must equal the first (but for the
// revision, which a save counts up, and the submitter, which a save names),
// every title must fit its field and every text be valid UTF-8. Any breach
// traps.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/cd/internal.h"
#include "platform/text.h"

namespace {

namespace cd = sv::engine::cd;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void checkFits(const cd::DiscRecord& record) {
    check(record.trackCount >= 0 && record.trackCount <= cd::kMaxTracks);
    const auto tracks = static_cast<size_t>(record.trackCount);
    check(record.trackOffsets.size() == tracks && record.trackTitles.size() == tracks &&
          record.extendedTrackTexts.size() == tracks);
    check(record.playOrder.size() <= static_cast<size_t>(cd::kMaxTracks));
    check(record.discTitle.size() <= cd::kDiscTitleMax && sv::isValidUtf8(record.discTitle));
    check(record.mediaIdentity.size() <= 15 && record.submittedVia.size() <= 79);
    check(sv::isValidUtf8(record.extendedDiscText));
    for (size_t t = 0; t < tracks; ++t) {
        check(record.trackTitles[t].size() <= cd::kTitleMax);
        check(sv::isValidUtf8(record.trackTitles[t]));
        check(sv::isValidUtf8(record.extendedTrackTexts[t]));
        (void)record.trackLengthMs(static_cast<int32_t>(t));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cd::DiscRecord first = cd::parseXmcd(text, 0x0b012a02);
    checkFits(first);
    const cd::DiscRecord second = cd::parseXmcd(cd::xmcdText(first), first.discId);
    cd::DiscRecord expected = first;
    if (expected.revision < std::numeric_limits<int32_t>::max()) ++expected.revision;
    expected.submittedVia = cd::kSubmittedVia;
    check(second == expected);
    return 0;
}
