// Small helpers the menu builders share: items made field by field, so a name
// from outside (a path, a folder, a description) lands in one field of one
// item whatever characters it holds, and is never read as menu text or as a
// localisation key.
#pragma once

#include <QString>
#include <memory>
#include <string_view>

#include "app/controls/item_rec.h"
#include "app/core/localize.h"
#include "app/menus/s_menu.h"

namespace sv::app {

// The translation of one of our own "Key###Default" texts.
inline QString localized(std::string_view keyed) {
    return QString::fromStdString(localize(keyed));
}

// Appends an item and returns it for the caller to finish.
inline controls::TItemRec& appendItem(TSMenu& menu, const QString& caption,
                                      const QString& command) {
    auto item = std::make_unique<controls::TItemRec>();
    item->caption = caption;
    item->command = command;
    controls::TItemRec& added = *item;
    menu.list().AddItem(std::move(item));
    return added;
}

inline void appendSeparator(TSMenu& menu) {
    appendItem(menu, QString(), QString());
}

// A UTF-8 text from the engine.
inline QString fromEngine(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace sv::app
