// Fuzzes the language text files (messages.dat, engine.dat, a window's
// .lng) on arbitrary bytes, as a translator or another program leaves them:
// parse, look up every key the file names and some it lacks, add the missing
// ones, write the additions back, parse the result again. The new file must
// keep the old one's bytes (when they were UTF-8) and answer every lookup as
// before, the additions with their defaults. Any breach traps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language_text.h"
#include "platform/text.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr size_t kMaxKeys = 64;

// The keys a file names (text before each line's first '='), and each of
// them with a letter added, which the file may lack.
std::vector<std::string> keysToLookUp(std::string_view text) {
    std::vector<std::string> keys{"", "Missing", "a=b"};
    size_t start = 0;
    while (start <= text.size() && keys.size() < kMaxKeys) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            keys.emplace_back(line.substr(0, equals));
            keys.push_back(keys.back() + "x");
        }
        start = end + 1;
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view language = data[0] & 1 ? "ru" : "en";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string text = sv::legacyToUtf8(bytes, sv::legacyCharsetOf(language));

    sv::LanguageText file = sv::LanguageText::parse(bytes, language);
    std::vector<std::optional<std::string>> answers;
    std::vector<sv::LanguageEntry> additions;
    const std::vector<std::string> keys = keysToLookUp(text);
    for (const std::string& key : keys) {
        auto answer = file.find(key);
        if (!answer && sv::canRecordEntry(key, "d" + key)) {
            additions.push_back({key, "d" + key});
            file.add(key, "d" + key);
            answer = file.find(key);
            check(answer == "d" + key);
        }
        answers.push_back(answer);
    }

    const std::string written = sv::LanguageText::withAdditions(bytes, language, additions);
    check(sv::isValidUtf8(written));
    check(written.compare(0, text.size(), text) == 0);
    const sv::LanguageText reread = sv::LanguageText::parse(written, language);
    for (size_t i = 0; i < keys.size(); ++i) check(reread.find(keys[i]) == answers[i]);
    // Writing back again adds nothing.
    check(sv::LanguageText::withAdditions(written, language, additions) == written);
    return 0;
}
