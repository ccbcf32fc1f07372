/*
 * Builds the open-mode submenus and the modal chooser. buildOpenModeMenu reads the prefix of the
 * name to tell which of the three kinds it is. It adds one item per kModes entry, each with that
 * mode's command word followed by the path, and then adds edit and delete items depending on the
 * kind. The chooser uses the numbers "1" to "4" as its commands, and chooseOpenMode maps the
 * chosen text back to a mode 0–3.
 */
#include "app/menus/open_mode_menus.h"

#include "app/menus/menu_items.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

// The four modes: caption and the command word put before the path.
struct OpenMode {
    const char* caption;
    const char* command;
};
// The order of these entries is the mode number the chooser returns: 0 new playlist, 1 replace, 2
// add, 3 add and play.
constexpr OpenMode kModes[] = {
    {"OpenNew###Put to new playlist", "open:"},
    {"OpenReplace###Replace current playlist", "repl:"},
    {"OpenAdd###Add to current playlist", "enq:"},
    {"OpenAddPlay###Add to current playlist and play", "enqstart:"},
};

bool isPlaylistOrFolder(const QString& path) {
    // The engine's checks take a UTF-8 C string.
    const QByteArray name = path.toUtf8();
    return isPlaylist(name.constData()) || isDir(name.constData());
}

}  // namespace

bool buildOpenModeMenu(const QString& name, TSMenu& menu) {
    const QString prefixes[] = {QStringLiteral("open:"), QStringLiteral("open2:"),
                                QStringLiteral("open3:")};
    int kind = -1;
    // "open2:" and "open3:" do not start with "open:", so at most one prefix matches. For example,
    // "open2:x.m3u" gives kind 1 and the path "x.m3u".
    for (int i = 0; i < 3 && kind < 0; ++i)
        if (name.startsWith(prefixes[i])) kind = i;
    if (kind < 0) return false;
    const QString path = name.mid(prefixes[kind].size());
    for (const OpenMode& mode : kModes)
        appendItem(menu, localized(mode.caption), QString::fromLatin1(mode.command) + path);
    const QString edit = QStringLiteral("edit:") + path;
    // A favourite always offers deletion, and offers editing only for a playlist or folder.
    // "open3:" offers only editing, under the same condition. A plain "open:" gets just the four
    // modes.
    if (kind == 1) {
        appendSeparator(menu);
        if (isPlaylistOrFolder(path))
            appendItem(menu, localized("FavEdit###Open with playlist editor"), edit);
        appendItem(menu, localized("FavDelete###Delete from Favorites"),
                   QStringLiteral("delfav:") + path);
    } else if (kind == 2 && isPlaylistOrFolder(path)) {
        appendSeparator(menu);
        appendItem(menu, localized("FavEdit###Open with playlist editor"), edit);
    }
    return true;
}

void fillOpenModeChooser(TSMenu& menu) {
    for (int i = 0; i < 4; ++i)
        appendItem(menu, localized(kModes[i].caption), QString::number(i + 1));
}

int chooseOpenMode(QPoint at, QWidget* owner) {
    auto* menu = new TSMenu(owner);  // frees itself when it closes
    fillOpenModeChooser(*menu);
    // choose returns the chosen item's command. It returns an empty string when the menu closes
    // without a choice or when the menu is freed while waiting.
    const QString answer = menu->choose(at, QStringLiteral("lt"));
    bool number = false;
    // An empty answer fails toInt, so number stays false and the result is −1. An answer of "2"
    // gives mode 1.
    const int mode = answer.toInt(&number) - 1;
    return number && mode >= 0 && mode < 4 ? mode : -1;
}

}  // namespace sv::app
