/*
 * Reads the control codes at the start of a list line one character at a time and returns the
 * flags they set and the index where the shown text begins.
 */
#include "app/controls/hdr_line_format.h"

namespace sv::controls {
namespace {

constexpr char16_t kHeader = 1, kBold = 2, kIcon = 3, kTab = 9, kLineFeed = 10, kReturn = 13;
constexpr char16_t kFirstSize = 14, kLastSize = 31;

bool endsCodes(char16_t c) {
    return c >= 32 || c == kTab || c == kLineFeed || c == kReturn;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

HdrLineFormat parseHdrLineFormat(QStringView line) {
    HdrLineFormat format;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const char16_t c = line[i].unicode();
        if (endsCodes(c)) break;
        // The index moves past each code before it is tested, so control codes with no meaning
        // here, such as 4 to 8, are passed over.
        ++i;
        if (c == kHeader) {
            format.header = true;
        } else if (c == kBold) {
            format.bold = true;
        } else if (c >= kFirstSize && c <= kLastSize) {
            // Code 14 adds 1 point and 31 adds 18; a later size code replaces an earlier one.
            format.enlarge = c - 13;
        } else if (c == kIcon) {
            // Exactly three digits, all inside the line, or no icon at all.
            if (i + 3 <= n && isDigit(line[i]) && isDigit(line[i + 1]) && isDigit(line[i + 2])) {
                format.icon = (line[i].unicode() - u'0') * 100 +
                              (line[i + 1].unicode() - u'0') * 10 + (line[i + 2].unicode() - u'0');
                i += 3;
            } else {
                // The index stays just after the 3, so what follows is still read as codes or
                // text; this also clears an icon set earlier in the line.
                format.icon = 0;
            }
        }
    }
    format.textStart = i;
    return format;
}

}  // namespace sv::controls
