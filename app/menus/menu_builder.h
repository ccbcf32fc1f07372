// buildMenu: fills a TSMenu with a named menu, sets its title and its help
// topic. The names: the static menus, "l1menu"/"l2menu"/"favmenu" (the list
// menus), "recent", "open:recent", "edit:recent", the open-mode submenus of
// "open:", "open2:" and "open3:" + path, "skinmenu", "vismenu" and its
// submenus. Everything it reads comes through MenuSources. GUI thread only.
#pragma once

#include <QString>

#include "app/menus/menu_sources.h"
#include "app/menus/s_menu.h"

namespace sv::app {

class MenuBuilder {
  public:
    explicit MenuBuilder(const MenuSources& sources) : sources_(sources) {}

    // Fills an empty `menu`; false (and the menu left empty) when `name`
    // names no menu.
    bool buildMenu(const QString& name, TSMenu& menu) const;
    // Fills the submenu opened at `item` of `parent`: a group's files in the
    // group menu, else the menu the item's command names.
    void buildSubmenu(TSMenu& parent, const controls::TItemRec& item, TSMenu& submenu) const;
    // Refills an open group or file menu from the playlist as it is now.
    void rebuildListMenu(TSMenu& menu) const;

    // The handlers every menu the builder fills uses for the highlight and
    // for dragging an item out; submenus inherit them.
    void installListHandlers(TSMenu& menu) const;

    const MenuSources& sources() const { return sources_; }

  private:
    void setTitle(const QString& name, TSMenu& menu) const;

    const MenuSources& sources_;
};

}  // namespace sv::app
