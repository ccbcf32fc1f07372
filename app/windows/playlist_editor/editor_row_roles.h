// The item data roles the playlist editor's item model offers its row
// delegate, beside Qt::DisplayRole (each column's text; column 0 the
// line's caption).
#pragma once

#include <Qt>

namespace sv::app {

enum EditorRowRole : int {
    kLevelRole = Qt::UserRole + 1,  // int: the line's level
    kIconRole,                      // int: index into editorIcons()
    kOverlayRole,                   // bool: the missing mark over the icon
    kCurrentRowRole,                // bool: the row of the current file
};

}  // namespace sv::app
