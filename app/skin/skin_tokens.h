// The token syntax shared by every value of a skin description. Token
// characters are '!', '"', '#', '$', '-', digits and ASCII letters; anything
// else separates, except inside double quotes. "1.5" is therefore the two
// tokens "1" and "5", and "rect,0;(4)" reads like "rect 0 4".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sv::skin {

using SkinTokens = std::vector<std::string>;

// The tokens of a value: trimmed, a leading double quote unquoted (a doubled
// quote inside stands for one), empty tokens dropped.
SkinTokens splitSkinTokens(std::string_view value);

// Token `index`, or the empty string past the end.
std::string_view tokenAt(const SkinTokens& tokens, size_t index);

// Values are split many times while a skin loads (the count, then each
// token), so the tokenizer keeps the last value and its tokens. One instance
// belongs to one loading thread; it has no shared state.
class SkinTokenizer {
  public:
    const SkinTokens& tokens(std::string_view value);

  private:
    bool filled_ = false;
    std::string value_;
    SkinTokens tokens_;
};

// A number token: '!' first sets fromFar; then "#", "$" or "0x" marks
// hexadecimal (up to eight digits, taken as a 32-bit pattern); otherwise a
// decimal int32. Anything else, an out-of-range decimal among it, reads as 0.
struct SkinNumber {
    int32_t value = 0;
    bool fromFar = false;
};
SkinNumber parseSkinNumber(std::string_view token);

// A number where no flag applies: '!' is accepted and ignored.
inline int32_t parsePlainNumber(std::string_view token) {
    return parseSkinNumber(token).value;
}

}  // namespace sv::skin
