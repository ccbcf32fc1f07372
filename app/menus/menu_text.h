// The menu text language: one item per line, "caption source|command". The
// caption source may be localisable ("Key###Default"); a command starting
// with '\' opens a submenu, then '/' offers one beside the command, then
// '*' checks the item. An empty line is a separator; a line without '|' is
// an item with no caption whose command is the whole line.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "app/controls/item_rec.h"

namespace sv::app {

std::vector<std::unique_ptr<controls::TItemRec>> parseMenuText(const QString& text);

}  // namespace sv::app
