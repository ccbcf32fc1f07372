// The formatting codes at the start of a THdrListBox line. They are read
// until the first character that is printable (code >= 32), a line feed, a
// carriage return or a tab, and are not shown:
//   1       the line is a header
//   2       the line is bold
//   14..31  the font grows by (code - 13) points
//   3nnn    icon n (icon n - 1 of the list's images; 0 = none)
// A "3" not followed by three digits gives no icon and takes nothing from
// the text after it; other control codes are skipped.
#pragma once

#include <QStringView>

namespace sv::controls {

struct HdrLineFormat {
    bool header = false;
    bool bold = false;
    int enlarge = 0;          // points added to the list's font size
    int icon = 0;             // 1-based icon number, 0 = none
    qsizetype textStart = 0;  // where the shown text begins

    bool operator==(const HdrLineFormat&) const = default;
};

HdrLineFormat parseHdrLineFormat(QStringView line);

}  // namespace sv::controls
