// The texts of the main window's two title lines and their tooltips. The
// group line `l1` shows the current group's description; the file line `l2`
// the current file's, or with "l2Group" the group, an em dash and the file,
// coloured by the marquee label's runs: a control character ends a run and
// picks its colour (1: Color1, 2: Color2), so the group is drawn in Color1,
// the dash in Color2 and the file in the font colour. No Qt here.
#pragma once

#include <string>
#include <string_view>

namespace sv::app {

// The run ends the file line uses; they take no room on the label.
inline constexpr char kGroupRunEnd = '\x01';
inline constexpr char kDashRunEnd = '\x02';
inline constexpr std::string_view kEmDash = "\u2014";

// What `l2` shows: the file title alone, or with `withGroup` the group
// title, the dash and the file title, each in its own colour run.
std::string fileLineText(std::string_view groupTitle, std::string_view fileTitle, bool withGroup);

// A title control's tooltip: the (translated) heading, a colon, a line break
// and the title.
std::string titleTooltip(std::string_view heading, std::string_view title);

// The tooltip of "vis" when the skin hides `l2`: group and file on two lines.
std::string bothTitlesTooltip(std::string_view groupTitle, std::string_view fileTitle);

}  // namespace sv::app
