// Text at the library's edge. Inside, all text is UTF-8; tags hold 8-bit text
// (ID3v1, ID3v2 encoding 0) or UTF-16. Legacy bytes that are valid UTF-8 are
// taken as UTF-8, otherwise as Windows-1252, which is what Windows taggers
// wrote. Other readers take 8-bit tag text as ISO-8859-1, so we write it so:
// the characters Windows-1252 keeps at 0x80..0x9F (such as the euro sign) do
// not count as fitting. In ID3v2 such text goes to the Unicode form; ID3v1 has
// none, so there it is transliterated ("EUR", "'") and what has no likeness
// becomes '?'. Conversions go through glibc's iconv, one set of descriptors
// per thread (a descriptor is not shareable). Bytes a conversion cannot read
// become U+FFFD, so damaged tags still give text.
#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementUtf16Le = "\xFD\xFF";

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the input. A sequence it cannot read is skipped `skip` bytes at a
    // time and replaced by `replacement`; with skip 0 it fails the conversion.
    std::optional<std::string> run(std::string_view input, size_t skip,
                                   std::string_view replacement) const {
        if (!valid()) return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(input.size() * 2 + 16, '\0');
        size_t used = 0;
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            size_t outLeft = out.size() - used;
            size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            used = out.size() - outLeft;
            if (result != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (skip == 0) return std::nullopt;
            const size_t skipped = std::min(skip, inLeft);
            in += skipped;
            inLeft -= skipped;
            out.replace(used, replacement.size(), replacement);
            used += replacement.size();
            if (out.size() - used < 16) out.resize(out.size() * 2);
        }
        out.resize(used);
        return out;
    }

  private:
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

struct Converters {
    Converter windows1252ToUtf8{"UTF-8", "WINDOWS-1252"};
    Converter utf8ToWindows1252{"WINDOWS-1252", "UTF-8"};
    Converter utf8ToLatin1Transliterated{"ISO-8859-1//TRANSLIT", "UTF-8"};
    Converter utf16LeToUtf8{"UTF-8", "UTF-16LE"};
    Converter utf16BeToUtf8{"UTF-8", "UTF-16BE"};
    Converter utf8ToUtf16Le{"UTF-16LE", "UTF-8"};
};

const Converters& converters() {
    thread_local Converters perThread;
    return perThread;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view asChars(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0.
size_t sequenceLength(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = lead < 0x80   ? 1
                    : lead < 0xC2 ? 0
                    : lead < 0xE0 ? 2
                    : lead < 0xF0 ? 3
                    : lead < 0xF5 ? 4
                                  : 0;
    if (length == 0 || length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if (!isContinuation(byte(i))) return 0;
    if (length == 3) {
        if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (lead == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    }
    if (length == 4) {
        if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    }
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const size_t length = sequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string legacyToUtf8(ByteView bytes) {
    std::string_view text = asChars(bytes);
    if (isValidUtf8(text)) return std::string(text);
    return converters().windows1252ToUtf8.run(text, 1, kReplacementUtf8).value_or(std::string());
}

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    return converters().utf8ToWindows1252.run(text, 0, {});
}

std::optional<std::string> utf8ToLatin1(std::string_view text) {
    auto legacy = utf8ToWindows1252(text);
    const auto isControl = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 && byte <= 0x9F;
    };
    if (legacy && std::any_of(legacy->begin(), legacy->end(), isControl)) return std::nullopt;
    return legacy;
}

std::string utf8ToLatin1Approximated(std::string_view text) {
    if (auto latin1 = utf8ToLatin1(text)) return *latin1;
    return converters().utf8ToLatin1Transliterated.run(text, 1, "?").value_or(std::string());
}

std::string utf8ToLegacy(std::string_view text) {
    return utf8ToLatin1(text).value_or(std::string(text));
}

std::string utf16ToUtf8(ByteView bytes, bool bigEndian) {
    const size_t units = bytes.size() / 2;
    bool ascii = true;
    for (size_t i = 0; i < units && ascii; ++i)
        ascii =
            bytes[2 * i + (bigEndian ? 0 : 1)] == 0 && bytes[2 * i + (bigEndian ? 1 : 0)] < 0x80;
    if (ascii) {
        std::string text(units, '\0');
        for (size_t i = 0; i < units; ++i) text[i] = char(bytes[2 * i + (bigEndian ? 1 : 0)]);
        return text;
    }
    const Converter& converter =
        bigEndian ? converters().utf16BeToUtf8 : converters().utf16LeToUtf8;
    return converter.run(asChars(bytes.first(units * 2)), 2, kReplacementUtf8)
        .value_or(std::string());
}

Bytes utf8ToUtf16Le(std::string_view text) {
    if (isAscii(text)) {
        Bytes units(text.size() * 2, 0);
        for (size_t i = 0; i < text.size(); ++i) units[2 * i] = uint8_t(text[i]);
        return units;
    }
    std::string units =
        converters().utf8ToUtf16Le.run(text, 1, kReplacementUtf16Le).value_or(std::string());
    return Bytes(units.begin(), units.end());
}

size_t utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    size_t length = maxBytes;
    while (length > 0 && isContinuation(static_cast<unsigned char>(text[length]))) --length;
    return length;
}

void copyToBuffer(char* out, size_t capacity, std::string_view text) {
    if (!out || capacity == 0) return;
    const size_t length = utf8Prefix(text, capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

std::string asciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && asciiLower(a) == asciiLower(b);
}

std::string_view trimSpacesAndControls(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace sv::id3
