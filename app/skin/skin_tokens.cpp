// Tokens and numbers of skin values. Quoting toggles at every double quote
// and keeps a stretch of separators inside one token; the quote characters
// themselves stay in the token until it is unquoted.
#include "app/skin/skin_tokens.h"

#include <charconv>
#include <limits>

namespace sv::skin {

namespace {

// A double quote is itself a token character, so it never splits a token. Dots, commas, brackets
// and blanks all separate.
bool isTokenChar(char c) {
    return c == '!' || c == '"' || c == '#' || c == '$' || c == '-' || (c >= '0' && c <= '9') ||
           (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Narrower than trimSkinText: only these six ASCII blanks are trimmed from tokens.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// "\"a \"\"b\"\" c\"tail" -> "a \"b\" c"; text after the closing quote is dropped.
std::string unquoted(std::string_view token) {
    std::string text;
    // Starts after the opening quote. A quote that is never closed keeps everything after it.
    for (size_t i = 1; i < token.size(); ++i) {
        if (token[i] != '"') {
            text += token[i];
        } else if (i + 1 < token.size() && token[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            break;
        }
    }
    return text;
}

void addToken(SkinTokens& tokens, std::string_view raw) {
    raw = trimmed(raw);
    // Only a token that begins with a quote is unquoted. In a"b c" the quotes stay in the text.
    std::string token = !raw.empty() && raw.front() == '"' ? unquoted(raw) : std::string(raw);
    // A quoted empty string and runs of separators both yield empty text, so they add no token.
    if (!token.empty()) tokens.push_back(std::move(token));
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

SkinTokens splitSkinTokens(std::string_view value) {
    SkinTokens tokens;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Every quote flips the state, so a doubled quote flips it twice and the token stays
        // quoted.
        if (c == '"') quoted = !quoted;
        if (quoted || isTokenChar(c)) continue;
        // The separator itself is skipped by starting the next token one past it.
        addToken(tokens, value.substr(start, i - start));
        start = i + 1;
    }
    // Whatever follows the last separator is the final token. An unclosed quote makes the whole
    // rest one token.
    addToken(tokens, value.substr(start));
    return tokens;
}

std::string_view tokenAt(const SkinTokens& tokens, size_t index) {
    return index < tokens.size() ? std::string_view(tokens[index]) : std::string_view();
}

const SkinTokens& SkinTokenizer::tokens(std::string_view value) {
    // Only a repeat of the same text reuses the cache. The returned reference is overwritten by
    // the next call with a different value.
    if (!filled_ || value != value_) {
        value_.assign(value);
        tokens_ = splitSkinTokens(value);
        filled_ = true;
    }
    return tokens_;
}

SkinNumber parseSkinNumber(std::string_view token) {
    std::string text(trimmed(token));
    // Lowercasing lets "0X" and upper-case hex digits through.
    for (char& c : text) c = lower(c);
    SkinNumber number;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '!') {
        number.fromFar = true;
        digits.remove_prefix(1);
    }
    int base = 10;
    if (!digits.empty() && (digits.front() == '#' || digits.front() == '$')) {
        digits.remove_prefix(1);
        base = 16;
    } else if (digits.starts_with("0x")) {
        digits.remove_prefix(2);
        base = 16;
    }
    // A token that is only "!" or "#" reads as 0, with fromFar kept when '!' was there.
    if (digits.empty()) return number;
    const char* end = digits.data() + digits.size();
    if (base == 16) {
        uint32_t pattern = 0;
        const auto [stop, error] = std::from_chars(digits.data(), end, pattern, 16);
        // More than eight significant hex digits overflow uint32 and give 0. "#ffffffff" converts
        // to -1, and a minus sign is rejected in hex.
        if (error == std::errc() && stop == end) number.value = int32_t(pattern);
        return number;
    }
    int32_t value = 0;
    // A leading '-' is accepted only in decimal. A lone "-", or trailing text as in "12px", fails
    // to parse and gives 0.
    const auto [stop, error] = std::from_chars(digits.data(), end, value, 10);
    if (error == std::errc() && stop == end) number.value = value;
    return number;
}

}  // namespace sv::skin
