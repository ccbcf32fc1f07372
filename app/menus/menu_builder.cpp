/*
 * Turns a menu name into a filled TSMenu by handing it to the one builder that knows that name,
 * then sets the title and help topic from a fixed table. buildSubmenu and rebuildListMenu reuse
 * the same builders for submenus and for refilling, and read the playlist through the shared
 * MenuSources. Each menu filled this way first gets the handlers that call listMenuSelected and
 * listMenuDragPath.
 */
#include "app/menus/menu_builder.h"

#include "app/menus/list_menu_state.h"
#include "app/menus/list_menus.h"
#include "app/menus/menu_items.h"
#include "app/menus/open_mode_menus.h"
#include "app/menus/skin_menu.h"
#include "app/menus/static_menus.h"
#include "app/menus/vis_menu.h"

namespace sv::app {

namespace {

struct MenuTitle {
    const char* name;
    const char* title;
    const char* helpTopic;  // empty: the parent menu's
};

// Looked up by exact name; a name missing from this table keeps whatever title and help topic the
// menu already has.
constexpr MenuTitle kTitles[] = {
    {"toolsmenu", "Tools###Tools", "tools.html"},
    {"plmenu", "Playlists###Playlists", "playlists.html"},
    {"seqmenu", "Sequence###Sequence", "sequence.html"},
    {"openmenu", "Open###Open", "open.html"},
    {"sysmenu", "Sonvel2000###Sonvel 2000", "sysmenu.html"},
    {"favmenu", "Favorites###Favorites", "favorites.html"},
    {"vismenu", "Visualizer###Visualizer", "vis.html"},
    {"skinmenu", "Skins###Skins", ""},
    {"helpmenu", "Help###Help", ""},
    {"recent", "Recent###Recent", ""},
    {"open:recent", "Recent###Recent", ""},
    {"edit:recent", "Recent###Recent", ""},
    {"l1menu", "Groups###Groups", "filesgroups.html"},
    {"l2menu", "Files###Files", "filesgroups.html"},
};

}  // namespace

void MenuBuilder::setTitle(const QString& name, TSMenu& menu) const {
    for (const MenuTitle& entry : kTitles) {
        if (name != QLatin1String(entry.name)) continue;
        menu.setTitle(localized(entry.title));
        menu.setHelpTopic(QString::fromLatin1(entry.helpTopic));
        return;
    }
}

bool MenuBuilder::buildMenu(const QString& name, TSMenu& menu) const {
    installListHandlers(menu);
    if (menu.menuName().isEmpty()) menu.setMenuName(name);
    bool built = true;
    // The recent menus go first: "open:recent" is no path to open.
    if (name == QStringLiteral("recent"))
        buildRecentMenu(menu, sources_, QString());
    else if (name == QStringLiteral("open:recent"))
        buildRecentMenu(menu, sources_, QStringLiteral("open:"));
    else if (name == QStringLiteral("edit:recent"))
        buildRecentMenu(menu, sources_, QStringLiteral("edit:"));
    else if (name == QStringLiteral("l1menu"))
        buildGroupMenu(menu, sources_);
    else if (name == QStringLiteral("l2menu"))
        buildFileMenu(menu, sources_, sources_.currentGroup());
    else if (name == QStringLiteral("favmenu"))
        buildFavouritesMenu(menu, sources_);
    else if (name == QStringLiteral("skinmenu"))
        buildSkinMenu(menu, sources_);
    else
        built = buildStaticMenu(name, menu, sources_) || buildVisMenu(name, menu, sources_) ||
                buildOpenModeMenu(name, menu);
    // The last three builders are tried in order, and the first that claims the name stops the
    // rest; when none claims it, no title is set and false is returned.
    if (built) setTitle(name, menu);
    return built;
}

void MenuBuilder::buildSubmenu(TSMenu& parent, const controls::TItemRec& item,
                               TSMenu& submenu) const {
    const ListMenuState* state = ListMenuState::of(parent);
    // Only a group menu opens its items' files directly: item.data holds the group's line, and the
    // submenu is titled as a file menu. Every other parent builds the menu that its item's command
    // names.
    if (state && state->kind() == ListMenuState::groups) {
        installListHandlers(submenu);
        buildFileMenu(submenu, sources_, item.data);
        setTitle(QStringLiteral("l2menu"), submenu);
        return;
    }
    buildMenu(item.command, submenu);
}

void MenuBuilder::rebuildListMenu(TSMenu& menu) const {
    const ListMenuState* state = ListMenuState::of(menu);
    if (!state) return;
    const ListMenuState::Kind kind = state->kind();
    // Any other kind of list menu is left as it is.
    if (kind != ListMenuState::groups && kind != ListMenuState::files) return;
    const int32_t group = state->group;
    controls::TSList& list = menu.list();
    // Saved before the refill so they can be put back when the new item count matches the old one.
    const int count = list.Count(), index = list.Index(), top = list.TopItem();
    list.Clear();  // outside an update: the highlight and scrolling reset
    if (kind == ListMenuState::groups)
        buildGroupMenu(menu, sources_);
    else
        buildFileMenu(menu, sources_, group);
    // The same number of items: the highlight and the scrolling stay.
    if (list.Count() == count) {
        list.SetIndex(index);
        // Centring the item half a page below the old top brings that top back to about the first
        // visible row: with top 10 and 8 visible rows, item 14 is centred.
        list.CenterItem(top + list.VisibleCount() / 2);
    }
}

void MenuBuilder::installListHandlers(TSMenu& menu) const {
    // Both lambdas capture `this`, so the builder has to outlive every menu that holds these
    // handlers.
    menu.OnSelect = [this](TSMenu& shown, controls::TItemRec* item) {
        listMenuSelected(shown, item, sources_);
    };
    menu.OnGetFile = [](TSMenu& shown, controls::TItemRec& item, QString& path) {
        path = listMenuDragPath(shown, item);
    };
}

}  // namespace sv::app
