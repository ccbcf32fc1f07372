/*
 * Fills the named fixed menus from menu text, one line per item: a name, ###, the caption, | and
 * the command, where an empty line gives a separator and a backslash before the command names the
 * submenu the item opens. buildStaticMenu picks the text by name and then adds what depends on the
 * moment. That means the console and always-on-top lines with their check, and the three sequence
 * checks from stored settings. In the playlist and open menus it also adds one line per CD drive,
 * then a separator and a Recent submenu. Unknown names leave the menu untouched and return false.
 */
#include "app/menus/static_menus.h"

#include <algorithm>

#include "app/menus/menu_items.h"
#include "platform/drive_table.h"

namespace sv::app {

namespace {

// "(Num–)": the en dash of the numeric keypad's minus key.
const char* const kSysMenu =
    "MnuPlayStop###(Num5) Play/Stop|toggleplay\n"
    "\n"
    "MnuPrevFile###(Num4) Previous file|prev\n"
    "MnuNextFile###(Num6) Next file|next\n"
    "MnuFiles###(Num.) Files|\\l2menu\n"
    "\n"
    "MnuPrevGroup###(Num1) Previous group|prevpl\n"
    "MnuNextGroup###(Num3) Next group|nextpl\n"
    "MnuGroups###(Num–) Groups|\\l1menu\n"
    "\n"
    "MnuSequence###Sequence|\\seqmenu\n"
    "\n"
    "MnuOpen###(Num+) Open|\\openmenu\n"
    "MnuFavorites###(Num*) Favorites|\\favmenu\n"
    "MnuPlaylists###Playlists|\\plmenu\n"
    "\n"
    "MnuTools###Tools|\\toolsmenu\n"
    "MnuSkin###Skin|\\skinmenu\n"
    "MnuHelp###Help|\\helpmenu\n"
    "\n"
    "MnuExit###Exit|close\n";

// Eight items (indices 0 to 7); the hide-console and always-on-top lines are appended after them
// at run time.
const char* const kToolsMenu =
    "MnuFileInfo###(3) File information...|info\n"
    "MnuEq###Equalizer/Mixer...|eq\n"
    "MnuTimer###Timer...|timer\n"
    "\n"
    "MnuSettings###Settings...|setup\n"
    "MnuCDDB###CD database...|cddb\n"
    "\n"
    "MnuResUsage###Resources usage...|debug\n";

// Item order must match the keys array in buildStaticMenu, which checks item i by the setting of
// key i.
const char* const kSeqMenu =
    "RepGroup###Repeat group|loop1\n"
    "RepFile###Repeat file|loop2\n"
    "Shuffle###Shuffle|shuffle\n";

// The trailing empty line leaves a separator before the CD drive lines.
const char* const kPlaylistMenu =
    "MnuEditCur###Current playlist|editcpl\n"
    "\n"
    "MnuNewPl###New playlist|newpl\n"
    "MnuEditPl###Edit playlist...|editpl\n"
    "MnuEditDir###Edit directory...|editdir\n"
    "\n";

const char* const kOpenMenu =
    "MnuOpenFile###(Num0) Open file...|openfile\n"
    "MnuOpenDir###Open directory...|opendir\n"
    "\n";

const char* const kHelpMenu =
    "MnuHelp1###(F1) Sonvel 2000 help|help\n"
    "MnuReadme###Read me|readme\n"
    "MnuHistory###Version history|history\n"
    "MnuWebsite###Sonvel 2000 web site|website\n"
    "MnuMailto###Send e-mail to author...|mailto\n"
    "\n"
    "MnuAbout###About...|about\n";

const char* const kAddFavouriteMenu =
    "FavAddDir###Directory...|addfav_dir\n"
    "FavAddFile###File...|addfav_file\n";

// One line per CD drive, in letter order, then a separator and the recent
// submenu. `command` is "edit:" or "open:"; the open lines offer the
// open-mode submenu.
void appendDrivesAndRecent(TSMenu& menu, const QString& command, const char* recentLine) {
    std::vector<CdDrive> drives = cdDrives();
    // Sorted by letter so the drive lines read D:, E:, and so on, whatever order cdDrives returns
    // them in.
    std::sort(drives.begin(), drives.end(),
              [](const CdDrive& a, const CdDrive& b) { return a.letter < b.letter; });
    for (const CdDrive& drive : drives) {
        const QString root = QString(QChar::fromLatin1(drive.letter)) + ':';
        // Only open lines get the submenu flag; e.g. command "open:" with drive D gives "open:D:",
        // an item that offers the open-mode submenu, while "edit:D:" offers none.
        appendItem(menu, QStringLiteral("CD (%1)").arg(root), command + root).hasSubmenu =
            command == QStringLiteral("open:");
    }
    appendSeparator(menu);
    // The recent line is menu text, so its backslash makes Recent a submenu item.
    menu.parseText(QString::fromUtf8(recentLine));
}

}  // namespace

bool buildStaticMenu(const QString& name, TSMenu& menu, const MenuSources& sources) {
    if (name == QStringLiteral("sysmenu")) {
        menu.parseText(QString::fromUtf8(kSysMenu));
    } else if (name == QStringLiteral("toolsmenu")) {
        menu.parseText(QString::fromUtf8(kToolsMenu));
        if (sources.consoleOpen())
            menu.parseText(QStringLiteral("MnuHideCon###Hide console|hidecon"));
        menu.parseText(QStringLiteral("MnuTopmost###Always on top|ontop"));
        // Always on top is the last item whether or not the console line was added, hence
        // itemCount() - 1: index 8 without the console, 9 with it.
        menu.list().Item(menu.itemCount() - 1)->checked = sources.alwaysOnTop();
    } else if (name == QStringLiteral("seqmenu")) {
        menu.parseText(QString::fromUtf8(kSeqMenu));
        const char* const keys[] = {"loop1", "loop2", "shuffle"};
        // A setting missing from storage reads false.
        for (int i = 0; i < 3; ++i) menu.list().Item(i)->checked = sources.setting(keys[i], false);
    } else if (name == QStringLiteral("plmenu")) {
        menu.parseText(QString::fromUtf8(kPlaylistMenu));
        appendDrivesAndRecent(menu, QStringLiteral("edit:"), "Recent###Recent|\\edit:recent");
    } else if (name == QStringLiteral("openmenu")) {
        menu.parseText(QString::fromUtf8(kOpenMenu));
        appendDrivesAndRecent(menu, QStringLiteral("open:"), "Recent###Recent|\\open:recent");
    } else if (name == QStringLiteral("helpmenu")) {
        menu.parseText(QString::fromUtf8(kHelpMenu));
    } else if (name == QStringLiteral("addfav")) {
        menu.parseText(QString::fromUtf8(kAddFavouriteMenu));
    } else {
        return false;
    }
    return true;
}

}  // namespace sv::app
