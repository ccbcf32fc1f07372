#include "app/menus/menu_unfold.h"

#include <algorithm>

namespace sv::app {

namespace {

// Where a shown length of `shown` out of `full` starts, for an alignment
// letter: from the near edge ('l', 't'), the far edge ('r', 'b') or the middle.
int origin(QChar letter, int full, int shown) {
    switch (letter.toLower().unicode()) {
        case 'r':
        case 'b':
            return full - shown;
        case 'c':
            return (full - shown) / 2;
        default:
            return 0;
    }
}

}  // namespace

std::vector<QRect> unfoldSteps(QSize full, const QString& alignment) {
    if (full.isEmpty()) return {};
    QString align = alignment;
    if (align.isEmpty())
        align = QStringLiteral("lt");
    else if (align.size() == 1)
        align = (align.toLower() == "b" || align.toLower() == "t") ? "l" + align : align + "t";
    const bool fullHeight = align[0].isUpper();
    const bool fullWidth = align[1].isUpper();
    const int smaller = std::min(full.width(), full.height());
    const int stepX = std::max({full.width() / 15, smaller / 10, 1});
    const int stepY = std::max({full.height() / 15, smaller / 10, 1});

    std::vector<QRect> steps;
    int width = fullWidth ? full.width() : 0;
    int height = fullHeight ? full.height() : 0;
    do {
        width = std::min(full.width(), width + stepX);
        height = std::min(full.height(), height + stepY);
        steps.emplace_back(origin(align[0], full.width(), width),
                           origin(align[1], full.height(), height), width, height);
    } while (width < full.width() || height < full.height());
    return steps;
}

}  // namespace sv::app
