// UTF-8 case mapping, comparison, cutting, and iconv conversions.
// Case tables come from the C.UTF-8 locale (built into glibc), opened once, so
// results are the same whatever locale the user runs with.
#include "platform/text.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace sv {

namespace {

locale_t caseLocale() {
    static locale_t locale = [] {
        locale_t opened = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return opened ? opened : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return locale;
}

// Decodes one code point at text[pos]; returns its length in bytes, or 0 when
// the bytes there are not a valid UTF-8 sequence.
size_t decodeUtf8(std::string_view text, size_t pos, char32_t& out) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    size_t length;
    char32_t min;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, out = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, out = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, out = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        out = (out << 6) | (byte(pos + i) & 0x3F);
    }
    if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return 0;
    return length;
}

void encodeUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <class Map>
std::string mapCase(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t c;
        size_t length = decodeUtf8(text, pos, c);
        if (length == 0) {  // not UTF-8: keep the byte
            out += text[pos++];
            continue;
        }
        encodeUtf8(static_cast<char32_t>(map(static_cast<wint_t>(c), caseLocale())), out);
        pos += length;
    }
    return out;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// iconv over a whole text. Returns nothing when the input has a sequence the
// source charset rejects or a character the target charset cannot hold.
std::optional<std::string> convert(std::string_view input, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    size_t used = 0;
    bool ok = true;
    while (true) {
        char* dst = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t result = iconv(cd, inLeft ? &in : nullptr, &inLeft, &dst, &outLeft);
        used = out.size() - outLeft;
        if (result != static_cast<size_t>(-1)) {
            // glibc counts characters it had to approximate as irreversible.
            ok = result == 0 || inLeft != 0;
            if (inLeft == 0) break;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ / EINVAL: invalid input or no form in the target
        break;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(used);
    return out;
}

}  // namespace

std::string lowerCase(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    return mapCase(text, towlower_l);
}

std::string upperCase(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return mapCase(text, towupper_l);
}

int compareNoCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {  // the common case, without copies
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            unsigned char x = static_cast<unsigned char>(lower(a[i]));
            unsigned char y = static_cast<unsigned char>(lower(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    }
    int result = lowerCase(a).compare(lowerCase(b));
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    }
    return lowerCase(a) == lowerCase(b);
}

bool isValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        // Most text is ASCII: eight bytes at a time while none has its top bit.
        uint64_t word;
        if (pos + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + pos, sizeof word);
            if ((word & 0x8080808080808080u) == 0) {
                pos += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t c;
        size_t length = decodeUtf8(text, pos, c);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string_view cutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

size_t copyToBuffer(char* buffer, size_t size, std::string_view text) {
    if (!buffer || size == 0) return 0;
    std::string_view part = cutUtf8(text, size - 1);
    if (!part.empty()) std::memcpy(buffer, part.data(), part.size());
    buffer[part.size()] = '\0';
    return part.size();
}

std::optional<std::string> toUtf8(std::string_view bytes, const char* charset) {
    return convert(bytes, charset, "UTF-8");
}

std::optional<std::string> fromUtf8(std::string_view text, const char* charset) {
    return convert(text, "UTF-8", charset);
}

std::string legacyToUtf8(std::string_view bytes, const char* charset) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    if (auto converted = toUtf8(bytes, charset)) return *converted;
    // A byte the charset does not define (0x81 in Windows-1252): keep the rest readable.
    std::string out;
    for (char c : bytes) {
        if (auto one = toUtf8(std::string_view(&c, 1), charset))
            out += *one;
        else
            out += "\xEF\xBF\xBD";
    }
    return out;
}

}  // namespace sv
