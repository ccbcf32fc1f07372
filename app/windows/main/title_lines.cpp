/*
 * Builds the title-line and tooltip strings by plain concatenation. fileLineText puts the run-end
 * characters after the group and after the dash, so the label draws the group, the dash and the
 * file each in its own colour.
 */
#include "app/windows/main/title_lines.h"

namespace sv::app {

std::string fileLineText(std::string_view groupTitle, std::string_view fileTitle, bool withGroup) {
    if (!withGroup) return std::string(fileTitle);
    std::string text;
    // The 16 spare bytes cover the two pairs of spaces, the two run ends and the three-byte UTF-8
    // dash.
    text.reserve(groupTitle.size() + fileTitle.size() + 16);
    text.append(groupTitle).append("  ");
    text += kGroupRunEnd;
    text.append(kEmDash);
    text += kDashRunEnd;
    text.append("  ").append(fileTitle);
    return text;
}

std::string titleTooltip(std::string_view heading, std::string_view title) {
    std::string tip(heading);
    tip.append(":\n").append(title);
    return tip;
}

std::string bothTitlesTooltip(std::string_view groupTitle, std::string_view fileTitle) {
    std::string tip(groupTitle);
    tip.append("\n").append(fileTitle);
    return tip;
}

}  // namespace sv::app
