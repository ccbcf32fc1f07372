// Lower-cased text for the collation's last level (collation.cpp): names the
// collator holds equal are ordered by their lower-cased bytes, as the text
// module lower-cases them (sv::lowerCase), so that only names equal without
// regard to case compare equal. Keys get appendLowered, plFind compares names
// with compareLowered.
//
// Neither builds a lower-cased copy of the whole text: ASCII bytes are folded
// where they stand, exactly as lowerCase folds them, and each run of other
// bytes goes through lowerCase. A run ends only at an ASCII byte, which never
// lies inside a UTF-8 sequence, so the pieces join to lowerCase(text) and a
// comparison can stop at the first difference.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/playlist/internal.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

unsigned char foldedAscii(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// The end of the run of ASCII (or of other) bytes that starts at `from`.
size_t endOfRun(std::string_view text, size_t from) {
    const bool ascii = isAscii(text[from]);
    while (from < text.size() && isAscii(text[from]) == ascii) ++from;
    return from;
}

}  // namespace

void appendLowered(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t end = endOfRun(text, i);
        const size_t start = out.size();
        if (isAscii(text[i])) {
            out.append(text.substr(i, end - i));
            for (size_t k = start; k < out.size(); ++k)
                out[k] = static_cast<char>(foldedAscii(out[k]));
        } else {
            out += lowerCase(text.substr(i, end - i));
        }
        i = end;
    }
}

int compareLowered(std::string_view text, std::string_view lowered) {
    size_t at = 0;  // in lowered
    for (size_t i = 0; i < text.size();) {
        if (isAscii(text[i])) {
            if (at == lowered.size()) return 1;
            const unsigned char mine = foldedAscii(text[i++]);
            const auto theirs = static_cast<unsigned char>(lowered[at++]);
            if (mine != theirs) return mine < theirs ? -1 : 1;
            continue;
        }
        const size_t end = endOfRun(text, i);
        const std::string run = lowerCase(text.substr(i, end - i));
        const size_t common = std::min(run.size(), lowered.size() - at);
        if (const int order = std::memcmp(run.data(), lowered.data() + at, common))
            return order < 0 ? -1 : 1;
        if (common < run.size()) return 1;
        at += common;
        i = end;
    }
    return at == lowered.size() ? 0 : -1;
}

}  // namespace sv::engine
