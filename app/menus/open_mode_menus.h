// The open-mode submenus offered beside "open:", "open2:" (a favourite) and
// "open3:" (all favourites) items, and the modal open-mode chooser. The path
// goes into each command field as it is, never through menu text, so a path
// with a line break stays one item. GUI thread only.
#pragma once

#include <QPoint>
#include <QString>

#include "app/menus/s_menu.h"

class QWidget;

namespace sv::app {

// Fills `menu` when `name` is "open:", "open2:" or "open3:" + a path; false
// otherwise.
bool buildOpenModeMenu(const QString& name, TSMenu& menu);

// A modal menu of the four open modes at `at`: the chosen mode 0..3, or -1
// when none was chosen. The engine's messages are still handled meanwhile.
int chooseOpenMode(QPoint at, QWidget* owner = nullptr);

// The modal chooser's menu, for tests and for the caller's own showing.
void fillOpenModeChooser(TSMenu& menu);

}  // namespace sv::app
