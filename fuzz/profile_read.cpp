// Fuzzes the INI profile reader on arbitrary bytes, as an autorun.inf arrives
// from a disc. The profile must give back the file byte for byte, answer for
// every section and key it lists, and after one change written and parsed
// again read the same as in memory. Any breach traps, so the fuzzer keeps
// the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

void checkReadable(const sv::ProfileFile& profile) {
    for (const std::string& section : profile.sectionNames()) {
        for (const std::string& key : profile.keyNames(section)) {
            check(profile.value(section, key).has_value());
            (void)profile.integer(section, key, 0);
        }
        (void)profile.section(section);
    }
}

// Everything both profiles list reads the same in both.
void checkSame(const sv::ProfileFile& a, const sv::ProfileFile& b) {
    check(a.sectionNames() == b.sectionNames());
    for (const std::string& section : a.sectionNames()) {
        check(a.keyNames(section) == b.keyNames(section));
        for (const std::string& key : a.keyNames(section))
            check(a.value(section, key) == b.value(section, key));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    sv::ProfileFile profile = sv::ProfileFile::parse("/nonexistent-fuzz/autorun.inf", bytes);
    check(profile.text() == bytes);
    checkReadable(profile);

    // The last line names a change: "section|key|value".
    const size_t lastLine = bytes.rfind('\n');
    const std::string_view change =
        lastLine == std::string_view::npos ? bytes : bytes.substr(lastLine + 1);
    const size_t bar = change.find('|');
    const size_t secondBar = bar == std::string_view::npos ? bar : change.find('|', bar + 1);
    if (secondBar == std::string_view::npos) return 0;
    const std::string_view section = change.substr(0, bar);
    const std::string_view key = change.substr(bar + 1, secondBar - bar - 1);
    const std::string_view value = change.substr(secondBar + 1);
    if (profile.setValue(section, key, value)) check(profile.value(section, key).has_value());
    const sv::ProfileFile again = sv::ProfileFile::parse(profile.path(), profile.text());
    checkSame(profile, again);
    if (profile.deleteKey(section, key)) check(!profile.value(section, key).has_value());
    checkSame(profile, sv::ProfileFile::parse(profile.path(), profile.text()));
    return 0;
}
