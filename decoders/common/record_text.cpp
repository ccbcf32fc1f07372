// Text for the record's fields. Conversion from Windows-1252 goes through
// iconv, the C library's converter: no code-page table of our own.
#include "decoders/common/record_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sv::decoders {

namespace {

// Continuation bytes have the form 10xxxxxx, and cutUtf8 backs up over them to reach a lead byte.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[i], or 0.
size_t sequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t min = 0, code = 0;
    // The lead byte gives the length and its payload bits; a continuation byte, or 0xF8 and above,
    // is refused as a lead. Example: C3 A9 gives 0x3 << 6 | 0x29 = 0xE9, which is at least 0x80,
    // so the length is 2.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if (!isContinuation(byte(i + k))) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms are refused (C0 80 decodes to 0, under its minimum 0x80), and so are values
    // past U+10FFFF and the surrogate range.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

struct IconvCloser {
    void operator()(void* converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};

std::string fromWindows1252(std::string_view bytes) {
    iconv_t opened = iconv_open("UTF-8", "WINDOWS-1252");
    // When iconv cannot open this conversion, the text becomes empty.
    if (opened == reinterpret_cast<iconv_t>(-1)) return {};
    std::unique_ptr<void, IconvCloser> converter(opened);
    std::string out;
    // iconv takes a non-const input pointer, so the bytes are copied first.
    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* target = buffer;
        size_t room = sizeof buffer;
        // Output goes through a 256-byte buffer. E2BIG only means the buffer is full, so the loop
        // appends it and goes on.
        const size_t done = iconv(opened, &in, &inLeft, &target, &room);
        out.append(buffer, size_t(target - buffer));
        // Any other failure skips one input byte, so a byte with no Windows-1252 character is
        // dropped and the loop still ends.
        if (done == size_t(-1) && errno != E2BIG) {  // a byte without a character
            ++in;
            --inLeft;
        }
    }
    return out;
}

}  // namespace

std::string_view cutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    return text.substr(0, cut);
}

void fillField(char* field, size_t size, std::string_view text) {
    if (size == 0) return;
    // One byte is kept for the terminator. memset then zeroes the rest, so no bytes of an earlier
    // value stay in the field.
    const std::string_view cut = cutUtf8(text, size - 1);
    std::memcpy(field, cut.data(), cut.size());
    std::memset(field + cut.size(), 0, size - cut.size());
}

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string textFromFile(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    return fromWindows1252(bytes);
}

std::string valueFromFile(std::string_view bytes) {
    return lineValue(textFromFile(bytes));
}

std::string lineValue(std::string_view text) {
    // find returns npos when there is no NUL, and min turns that into the whole length.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::string value(text);
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    const size_t first = value.find_first_not_of(' ');
    // An empty or all-blank value gives an empty string.
    if (first == std::string::npos) return {};
    const size_t last = value.find_last_not_of(' ');
    return value.substr(first, last - first + 1);
}

int leadingNumber(std::string_view text) {
    int value = 0;
    for (size_t i = text.find_first_not_of(' '); i < text.size(); ++i) {
        // The check comes before the digit is appended, so at most six digits are read (99999
        // grows to 999999, then the loop stops) and the int cannot overflow. Text of blanks only
        // gives npos and so 0.
        if (text[i] < '0' || text[i] > '9' || value > 99999) break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::string durationText(int64_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    // Example: 3723004 ms gives 1 hour, 2 minutes, 3 seconds and 4 ms, "1:02:03.004"; 185120 ms
    // gives "3:05.120". Negative input shows as zero.
    const int64_t hours = milliseconds / 3'600'000;
    const int minutes = int(milliseconds / 60'000 % 60);
    const int seconds = int(milliseconds / 1000 % 60);
    const int rest = int(milliseconds % 1000);
    char text[48];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02d:%02d.%03d", static_cast<long long>(hours),
                      minutes, seconds, rest);
    else
        std::snprintf(text, sizeof text, "%d:%02d.%03d", minutes, seconds, rest);
    return text;
}

std::string channelText(int channels) {
    if (channels == 1) return "mono";
    if (channels == 2) return "stereo";
    // Any other count, 0 included, reads "N channels".
    return std::to_string(channels) + " channels";
}

bool TagValues::empty() const {
    // A track of 0 counts as no track.
    return title.empty() && artist.empty() && album.empty() && year.empty() && track == 0 &&
           genre.empty() && comment.empty();
}

std::string tagInformationText(const TagValues& tags) {
    // The first five lines are always written, empty or not, and a track of 0 shows as "track=0".
    std::string text = "title=" + tags.title + "\nartist=" + tags.artist + "\nalbum=" + tags.album +
                       "\nyear=" + tags.year + "\ntrack=" + std::to_string(tags.track);
    if (!tags.genre.empty()) text += "\ngenre=" + tags.genre;
    if (!tags.comment.empty()) text += "\ncomment=" + tags.comment;
    return text;
}

void InformationText::heading(std::string_view title) {
    // LF goes only between entries, never at the start or end of the text.
    if (!text_.empty()) text_ += '\n';
    text_ += '\x01';
    text_ += title;
}

void InformationText::line(std::string_view name, std::string_view value) {
    if (value.empty()) return;
    if (!text_.empty()) text_ += '\n';
    text_ += name;
    text_ += ": ";
    text_ += value;
}

void InformationText::tags(const TagValues& tags) {
    if (tags.empty()) return;
    heading("Tags");
    line("Title", tags.title);
    line("Artist", tags.artist);
    line("Album", tags.album);
    line("Year", tags.year);
    // Track is listed only when positive, which matches how TagValues::empty treats 0.
    if (tags.track > 0) line("Track", std::to_string(tags.track));
    line("Genre", tags.genre);
    line("Comment", tags.comment);
}

}  // namespace sv::decoders
