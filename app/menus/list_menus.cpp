/*
 * Fills the group, file, favourites and recent menus from engine playlists. Each build attaches a
 * fresh ListMenuState, which drops any old path index, sets the shared item icons, and appends one
 * item per suitable line. For group and file menus it also adds play times, sizes the right column
 * and marks the current line. listMenuSelected and listMenuDragPath read the attached state later,
 * so they act only on group and file menus built here.
 */
#include "app/menus/list_menus.h"

#include <QFontMetrics>
#include <algorithm>
#include <array>

#include "app/menus/item_icons.h"
#include "app/menus/line_status.h"
#include "app/menus/list_menu_state.h"
#include "app/menus/menu_items.h"

namespace sv::app {

namespace {

using controls::TItemRec;

// The caption of a line: its description, else the quick one of its name.
QString lineCaption(Playlist playlist, int32_t line) {
    const char* desc = plGetDesc(playlist, line);
    // When the description is empty, fastDesc builds a caption from the line's name into a
    // zero-filled buffer.
    if (desc && *desc) return QString::fromUtf8(desc);
    std::array<char, SV_DESC_SIZE> quick{};
    fastDesc(plGetName(playlist, line), quick.data());
    return QString::fromUtf8(quick.data());
}

// An item for a line, its command the line's name.
TItemRec& appendLine(TSMenu& menu, Playlist playlist, int32_t line, const QString& commandPrefix,
                     bool markHidden) {
    // The line must be a valid index of playlist, because its record is dereferenced without a
    // check.
    const PlLine& rec = *plGetRec(playlist, line);
    TItemRec& item = appendItem(menu, lineCaption(playlist, line),
                                commandPrefix + fromEngine(plGetName(playlist, line)));
    // data holds the line index so that markCurrentItem and listMenuSelected can find the line
    // again.
    item.data = line;
    item.imageIndex = itemIconFor(rec.flags);
    item.overlay = itemOverlayFor(rec.flags, markHidden);
    return item;
}

void useIcons(TSMenu& menu) {
    menu.list().Images = &itemIcons();
}

// The group and file menus keep a status line from the start, so the
// menu's height counts it before the first highlight fills it.
void reserveStatusLine(TSMenu& menu) {
    // The status is set only while it is empty, so an existing status survives a rebuild.
    if (menu.list().Status().isEmpty()) menu.setStatus(QStringLiteral("  "));
}

// Whether a group line has a direct child that is a file.
bool groupHoldsFiles(Playlist playlist, int32_t group) {
    const PlLine* head = plGetRec(playlist, group);
    if (!head) return false;
    const int32_t count = plGetCount(playlist);
    // A branch ends at the first line not nested deeper. Take a group at level 1 followed by lines
    // at levels 2, 3, 2 and 1: the scan stops at the level 1 line, and only non-branch lines at
    // level 2 count.
    for (int32_t line = group + 1; line < count; ++line) {
        const PlLine& rec = *plGetRec(playlist, line);
        if (rec.level <= head->level) break;
        if (rec.level == head->level + 1 && !(rec.flags & flBranch)) return true;
    }
    return false;
}

}  // namespace

void fitRightColumn(TSMenu& menu) {
    controls::TSList& list = menu.list();
    const QFontMetrics metrics(list.font());
    int widest = 0;
    for (int i = 0; i < list.Count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list.Item(i)->rightText));
    // This is the pixel width of the widest right text in the list's font.
    list.rightColumnWidth = widest;
}

void markCurrentItem(TSMenu& menu, int32_t group, int32_t file) {
    controls::TSList& list = menu.list();
    int current = -1;
    // The first item whose line equals the group or the file wins. Negative data such as -1 is
    // skipped, and -1 is passed when nothing matches.
    for (int i = 0; i < list.Count() && current < 0; ++i) {
        const int32_t line = list.Item(i)->data;
        if (line >= 0 && (line == group || line == file)) current = i;
    }
    list.SetCur(current);
}

void buildGroupMenu(TSMenu& menu, const MenuSources& sources) {
    menu.setMenuName(QStringLiteral("lmenu1"));
    ListMenuState& state = ListMenuState::attach(menu, ListMenuState::groups);
    state.showsTimes = sources.setting("showGroupTime", true);
    useIcons(menu);
    reserveStatusLine(menu);
    const Playlist playlist = sources.currentPlaylist();
    const int iconWidth = itemIcons().size().width();
    // A null playlist gives zero lines and an empty list.
    const int32_t count = playlist ? plGetCount(playlist) : 0;
    menu.list().BeginUpdate();
    for (int32_t line = 0; line < count; ++line) {
        const PlLine& rec = *plGetRec(playlist, line);
        // Only visible branch lines become items.
        if (!(rec.flags & flBranch) || (rec.flags & flHidden)) continue;
        TItemRec& item = appendLine(menu, playlist, line, QString(), true);
        // The indent is the icon width plus 10 pixels per level. With a 16-pixel icon width, level
        // 2 gives 16 + 20 = 36.
        item.indent = iconWidth + 10 * rec.level;
        if (state.showsTimes && rec.time != 0) item.rightText = playTime(rec.time);
    }
    menu.list().EndUpdate();
    fitRightColumn(menu);
    markCurrentItem(menu, sources.currentGroup(), sources.currentFile());
}

void buildFileMenu(TSMenu& menu, const MenuSources& sources, int32_t group) {
    menu.setMenuName(QStringLiteral("lmenu2"));
    ListMenuState& state = ListMenuState::attach(menu, ListMenuState::files);
    state.group = group;
    state.showsTimes = sources.setting("showTrackTime", true);
    useIcons(menu);
    reserveStatusLine(menu);
    const Playlist playlist = sources.currentPlaylist();
    const int32_t count = playlist ? plGetCount(playlist) : 0;
    const PlLine* head = group >= 0 ? plGetRec(playlist, group) : nullptr;
    const int32_t childLevel = head ? head->level + 1 : 0;
    menu.list().BeginUpdate();
    if (group < 0 || head) {
        // The group's branch ends at the first line not nested deeper.
        for (int32_t line = group + 1; line < count; ++line) {
            const PlLine& rec = *plGetRec(playlist, line);
            if (head && rec.level <= head->level) break;
            // Only direct children that are neither branches nor hidden become items.
            if (rec.level != childLevel || (rec.flags & (flBranch | flHidden))) continue;
            TItemRec& item = appendLine(menu, playlist, line, QString(), true);
            if (state.showsTimes && rec.time != 0) item.rightText = playTime(rec.time);
        }
    }
    // The placeholder carries kNoFilesItem, which listMenuSelected and listMenuDragPath ignore.
    if (menu.itemCount() == 0)
        appendItem(menu, localized("NoFiles###<No files opened>"), QString()).data = kNoFilesItem;
    menu.list().EndUpdate();
    fitRightColumn(menu);
    markCurrentItem(menu, sources.currentGroup(), sources.currentFile());
}

void buildFavouritesMenu(TSMenu& menu, const MenuSources& sources) {
    menu.setMenuName(QStringLiteral("lmenu3"));
    ListMenuState::attach(menu, ListMenuState::favourites);
    useIcons(menu);
    const Playlist playlist = sources.favorites();
    const int32_t count = playlist ? plGetCount(playlist) : 0;
    menu.list().BeginUpdate();
    for (int32_t line = 0; line < count; ++line) {
        if (plGetRec(playlist, line)->flags & flHidden) continue;
        TItemRec& item = appendLine(menu, playlist, line, QStringLiteral("open2:"), false);
        // These lines are not lines of the current playlist, so data holds -1 instead of a line
        // index.
        item.data = -1;
        item.hasSubmenu = true;
    }
    appendSeparator(menu);
    appendItem(menu, localized("FavOpenAll###Open all"),
               QStringLiteral("open3:") + QString::fromStdString(sources.perUserFolder()) +
                   QStringLiteral("/favorite.m3u"))
        .hasSubmenu = true;
    // parseText appends the Add item from its caption and command text.
    menu.parseText(QStringLiteral("FavAdd###Add|\\addfav"));
    // The fixed items name no line, so the current-line mark never lands on
    // them.
    for (int i = menu.itemCount() - 3; i < menu.itemCount(); ++i) menu.list().Item(i)->data = -1;
    menu.list().EndUpdate();
}

void buildRecentMenu(TSMenu& menu, const MenuSources& sources, const QString& commandPrefix) {
    ListMenuState::attach(menu, ListMenuState::recentList);
    useIcons(menu);
    const Playlist playlist = sources.recent();
    const int32_t count = playlist ? plGetCount(playlist) : 0;
    // Only items with the "open:" prefix get a submenu.
    const bool offersModes = commandPrefix == QStringLiteral("open:");
    menu.list().BeginUpdate();
    for (int32_t line = 0; line < count; ++line) {
        TItemRec& item = appendLine(menu, playlist, line, commandPrefix, false);
        item.data = -1;
        item.hasSubmenu = offersModes;
    }
    menu.list().EndUpdate();
}

void listMenuSelected(TSMenu& menu, TItemRec* item, const MenuSources& sources) {
    const ListMenuState* state = ListMenuState::of(menu);
    // Nothing happens when the menu has no state, no item is given, or the item is the
    // placeholder.
    if (!state || !item || item->data == kNoFilesItem) return;
    if (state->kind() != ListMenuState::groups && state->kind() != ListMenuState::files) return;
    const Playlist playlist = sources.currentPlaylist();
    // This skips an item whose data names a line the current playlist does not have.
    if (!playlist || !plGetRec(playlist, item->data)) return;
    if (state->kind() == ListMenuState::groups)
        item->hasSubmenu = groupHoldsFiles(playlist, item->data);
    menu.setStatus(lineStatus(playlist, item->data));
}

QString listMenuDragPath(TSMenu& menu, const TItemRec& item) {
    const ListMenuState* state = ListMenuState::of(menu);
    if (!state || item.data == kNoFilesItem) return {};
    if (state->kind() != ListMenuState::groups && state->kind() != ListMenuState::files) return {};
    // For group and file items the command is the line's name, because they are built with an
    // empty prefix.
    return item.command;
}

}  // namespace sv::app
