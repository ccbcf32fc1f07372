// Texts the decoders put into the file-check record. Everything here comes
// from outside files: it is made valid UTF-8, stripped of control characters
// where they would break the record's line structure, and cut to its field on
// a character boundary, always leaving a terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sv::decoders {

// The longest prefix of at most maxBytes bytes that ends on a character boundary.
std::string_view cutUtf8(std::string_view text, size_t maxBytes);

// Copies text into a field of `size` bytes: at most size - 1 bytes, cut on a
// character boundary, and zeros up to the end of the field.
void fillField(char* field, size_t size, std::string_view text);
template <size_t Size>
void fillField(char (&field)[Size], std::string_view text) {
    fillField(field, Size, text);
}

bool isValidUtf8(std::string_view text);

// Text read from a file: kept when it is valid UTF-8, otherwise read as
// Windows-1252 (bytes that have no character there are dropped).
std::string textFromFile(std::string_view bytes);

// Outside text as a one-line value: textFromFile, then lineValue.
std::string valueFromFile(std::string_view bytes);

// A value that fits on one line: control characters become blanks, blanks at
// both ends and anything from the first NUL on are dropped.
std::string lineValue(std::string_view text);

// The leading decimal number of a text ("7/12" -> 7); 0 when there is none.
int leadingNumber(std::string_view text);

// "3:05.120" for milliseconds; hours are added when there are any.
std::string durationText(int64_t milliseconds);

// "mono", "stereo" or "N channels".
std::string channelText(int channels);

// The tags a decoder found, one line each in the tag information text.
struct TagValues {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    int track = 0;
    std::string genre;
    std::string comment;

    bool empty() const;
};

// "title=...\nartist=...\nalbum=...\nyear=...\ntrack=N", then "genre=" and
// "comment=" lines when known.
std::string tagInformationText(const TagValues& tags);

// The information text: lines separated by LF; headings begin with 0x01.
class InformationText {
  public:
    void heading(std::string_view title);
    // "name: value"; left out when the value is empty.
    void line(std::string_view name, std::string_view value);
    void tags(const TagValues& tags);
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace sv::decoders
