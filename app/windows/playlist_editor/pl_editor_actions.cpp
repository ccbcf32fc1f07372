// The editor's keys, its context menu and Add submenu, the commands they
// run, the in-place description and the quick search.
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "app/controls/my_button.h"
#include "app/core/localize.h"
#include "app/dialogs/folder_chooser.h"
#include "app/dialogs/inplace_edit_wnd.h"
#include "app/dialogs/s_open_dialog.h"
#include "app/menus/list_menus.h"
#include "app/menus/menu_items.h"
#include "app/menus/menu_sources.h"
#include "app/menus/s_menu.h"
#include "app/windows/playlist_editor/editor_file_info.h"
#include "app/windows/playlist_editor/editor_item_model.h"
#include "app/windows/playlist_editor/editor_row_delegate.h"
#include "app/windows/playlist_editor/pl_editor_wnd.h"
#include "engine/engine.h"
#include "platform/drive_table.h"

namespace sv::app {

namespace {

// Where the in-place editor starts in the name column, past the indent.
constexpr int kDescriptionEditLeft = 23;

// A null pointer from the engine becomes an empty string; anything else is decoded as UTF-8.
QString fromEngine(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Menu text from parts: separators only between items, never two in a row.
class MenuTextParts {
  public:
    void add(const char* line) { pending_.append(QString::fromUtf8(line)); }
    // An empty entry stands for a separator. It is added only after a real line, so the text never
    // starts with one. Repeated calls add nothing: after "play", two separator() calls with no Add
    // between them leave a single empty entry.
    void separator() {
        if (!pending_.isEmpty() && !pending_.last().isEmpty()) pending_.append(QString());
    }
    // Trailing separators are dropped from a copy, so the object stays const and more lines can
    // still follow. For example, ["desc", "play", ""] gives "desc\nplay".
    QString text() const {
        QStringList lines = pending_;
        while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines.join(QLatin1Char('\n'));
    }

  private:
    // Lines in the order added; an empty string marks a separator.
    QStringList pending_;
};

}  // namespace

// ---- menus -------------------------------------------------------------------------

QString TPLEditorWnd::contextMenuText() const {
    // Description and Play are always offered. File info needs a named line that is not a branch,
    // Add needs a branch, and Delete needs an existing row other than 0. Example: a named file
    // line at row 3 gives desc, info, play, one separator (the second collapses because Add is
    // absent), then del. The same line at row 0 loses del, and its trailing separator is dropped.
    const int32_t row = model_->firstSelected();
    const Playlist playlist = model_->playlist();
    const bool exists = row >= 0 && row < plGetCount(playlist);
    const PlLine* line = exists ? plGetRec(playlist, row) : nullptr;
    const bool named = exists && *plGetName(playlist, row) != '\0';
    const bool branch = line && (line->flags & flBranch);
    MenuTextParts parts;
    parts.add("PlDesc###(F2) Description...|desc");
    if (named && !branch) parts.add("PlFileInfo###(F3) File info...|info");
    parts.add("PlPlay###(Enter) Play|play");
    parts.separator();
    if (branch) parts.add("PlAdd###Add|\\add");
    parts.separator();
    if (exists && row != 0) parts.add("PlDelete###(Del) Delete|del");
    return parts.text();
}

// Blank lines separate groups. Each CD drive becomes one item whose command is "add:" plus its
// root: drive letter D gives "CD (D:)|add:D:", which runEditorCommand inserts as the path "D:".
// The entries written with a backslash before the command are the ones whose submenus
// showContextMenu's hook fills.
QString TPLEditorWnd::addMenuText() const {
    QString text = QStringLiteral(
        "PlAddFile###(Ins) File...|add_file\n"
        "PlAddDir###(Shift-Ins) Directory...|add_dir\n"
        "\n");
    std::vector<CdDrive> drives = cdDrives();
    // Sorted by letter so the drive items always appear in the same order.
    std::sort(drives.begin(), drives.end(),
              [](const CdDrive& a, const CdDrive& b) { return a.letter < b.letter; });
    for (const CdDrive& drive : drives) {
        const QString root = QString(QChar::fromLatin1(drive.letter)) + QLatin1Char(':');
        text += QStringLiteral("CD (%1)|add:%1\n").arg(root);
    }
    // The blank line after the drives is written only when there are drives, so no empty group
    // appears.
    if (!drives.empty()) text += QLatin1Char('\n');
    text += QStringLiteral(
        "Recent###Recent|\\add_recent\n"
        "Favorites###Favorites|\\add_fav\n"
        "\n"
        "PlAddGroup###(Ctrl-Ins) New group|add_group");
    return text;
}

namespace {

// The favourites, each item adding its file or folder.
void buildAddFavouritesMenu(TSMenu& menu, const MenuSources& sources) {
    // With no favourites playlist the count is 0 and the submenu stays empty. Hidden and nameless
    // lines are skipped. The caption is the line's description, or its name when that is empty.
    // The command "add:<name>" is handled by runEditorCommand.
    const Playlist favourites = sources.favorites();
    const int32_t count = favourites ? plGetCount(favourites) : 0;
    for (int32_t line = 0; line < count; ++line) {
        if (plGetRec(favourites, line)->flags & flHidden) continue;
        const char* name = plGetName(favourites, line);
        if (!name || !*name) continue;
        QString caption = fromEngine(plGetDesc(favourites, line));
        if (caption.isEmpty()) caption = fromEngine(name);
        appendItem(menu, caption, QStringLiteral("add:") + fromEngine(name));
    }
}

}  // namespace

// Submenus are built only when opened, through OnGetSubmenu. The commands "add_recent" and
// "add_fav" stay empty when the window has no menu sources.
void TPLEditorWnd::showContextMenu(QPoint globalPos) {
    const QString text = contextMenuText();
    if (text.isEmpty()) return;
    auto* menu = new TSMenu(this);
    menu->setHelpTopic(QStringLiteral("pledit.html"));
    menu->setMenuText(text);
    const MenuSources* sources = menus_;
    menu->OnGetSubmenu = [this, sources](controls::PopupMenu&, controls::TItemRec& item,
                                         controls::PopupMenu& submenu) {
        auto& sub = static_cast<TSMenu&>(submenu);
        if (item.command == QStringLiteral("add"))
            sub.setMenuText(addMenuText());
        else if (item.command == QStringLiteral("add_recent") && sources)
            buildRecentMenu(sub, *sources, QStringLiteral("add:"));
        else if (item.command == QStringLiteral("add_fav") && sources)
            buildAddFavouritesMenu(sub, *sources);
    };
    // The guard covers the window being destroyed before choose returns; in that case the chosen
    // command is dropped.
    QPointer<TPLEditorWnd> self(this);
    const QString chosen = menu->choose(globalPos, QString());
    if (self && !chosen.isEmpty()) runEditorCommand(chosen.toStdString());
}

// ---- commands ----------------------------------------------------------------------

void TPLEditorWnd::runEditorCommand(std::string_view command) {
    const int32_t row = model_->firstSelected();
    const Playlist playlist = model_->playlist();
    const bool rowExists = row >= 0 && row < plGetCount(playlist);
    if (command == "desc") {
        editDescription();
    } else if (command == "info") {
        if (!rowExists) return;
        const std::string name = plGetName(playlist, row);
        // Branch lines and unnamed lines have no file info, so nothing opens for them.
        if (!name.empty() && !(plGetRec(playlist, row)->flags & flBranch)) showEditorFileInfo(name);
    } else if (command == "play") {
        if (rowExists) model_->play();
    } else if (command == "del") {
        model_->deleteSelected();
    } else if (command == "add_file") {
        insertChosenFiles();
    } else if (command == "add_dir") {
        insertChosenFolder();
    } else if (command == "add_group") {
        model_->newGroup(localize("NewGroup###New group"));
    } else if (command.starts_with("add:") && command.size() > 4) {
        model_->insertPaths({std::string(command.substr(4))});
    }
}

void TPLEditorWnd::insertChosenFiles() {
    dialogs::TSOpenDialog dialog(this, QStringLiteral("AddFile"));
    dialog.MultiSelect = true;
    // Two entries, playlists and all files, each written as a caption and then patterns, separated
    // by '|'.
    dialog.Filter = QString::fromStdString(localize("Playlists###Playlists")) +
                    QStringLiteral(" (*.m3u, *.s3u, *.pls, *.aap)|*.m3u;*.s3u;*.pls;*.aap|") +
                    QString::fromStdString(localize("AllFiles###All files")) +
                    QStringLiteral(" (*.*)|*.*");
    dialog.FilterIndex = 2;
    if (!dialog.Execute()) return;
    std::vector<std::string> paths;
    for (const QString& file : dialog.Files) paths.push_back(file.toStdString());
    // No chosen files means nothing is inserted.
    if (!paths.empty()) model_->insertPaths(paths);
}

// A cancelled folder chooser returns without inserting; otherwise the one chosen folder path goes
// to the model.
void TPLEditorWnd::insertChosenFolder() {
    QString folder;
    if (!dialogs::chooseFolder(this, QString::fromStdString(localize("AddDir###Add directory")),
                               folder, nullptr))
        return;
    model_->insertPaths({folder.toStdString()});
}

void TPLEditorWnd::editDescription() {
    const int32_t row = model_->firstSelected();
    const Playlist playlist = model_->playlist();
    // The row must exist both in the playlist and in the view's model before a rectangle can be
    // taken from the view.
    if (row < 0 || row >= plGetCount(playlist) || row >= itemModel_->rowCount()) return;
    // Scrolling fully left makes the row's left edge plus the first column's width the name
    // column's right edge in viewport coordinates.
    list_->horizontalScrollBar()->setValue(0);
    const QModelIndex index = itemModel_->index(row, 0);
    list_->scrollTo(index);
    const QRect rowRect = list_->visualRect(index);
    // Negative levels count as 0. The editor starts past the level indent: level 2 puts its left
    // edge at rowRect.left() + 2 * kEditorLevelIndent + 23.
    const int level = std::max(plGetRec(playlist, row)->level, 0);
    const int left = rowRect.left() + level * kEditorLevelIndent + kDescriptionEditLeft;
    const int right = rowRect.left() + list_->columnWidth(0);
    // A column too narrow to hold the editor past the indent opens nothing.
    if (right <= left) return;
    // right - 1 because a QRect built from two points includes its bottom-right point, so its
    // width is right - left.
    const QRect local(QPoint(left, rowRect.top()), QPoint(right - 1, rowRect.bottom()));
    const QRect screen(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
    QPointer<TPLEditorWnd> self(this);
    // The row number travels as the key text and comes back through toInt(). The guard drops the
    // result if the window closed while the editor was open.
    dialogs::TInplaceEditWnd::open(list_, screen, QString::number(row), rowCaption(row),
                                   [self](const QString& key, const QString& text) {
                                       if (self)
                                           self->model_->setDescription(key.toInt(),
                                                                        text.toStdString());
                                   });
}

// ---- keys --------------------------------------------------------------------------

bool TPLEditorWnd::handleEditorKey(QKeyEvent& event) {
    // Only Shift, Ctrl and Alt are compared, so flags such as the keypad bit do not stop a match.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Consumed only when it clears a search; else it closes the window.
        if (search_->text().isEmpty()) return false;
        search_->clear();
        list_->setFocus();
        return true;
    }
    // With no selected line, every key except Escape falls through to the caller.
    if (model_->firstSelected() < 0) return false;
    switch (event.key()) {
        case Qt::Key_Delete:
            if (modifiers != Qt::NoModifier) return false;
            runEditorCommand("del");
            return true;
        case Qt::Key_Insert:
            if (modifiers == Qt::NoModifier)
                runEditorCommand("add_file");
            else if (modifiers == Qt::ShiftModifier)
                runEditorCommand("add_dir");
            else if (modifiers == Qt::ControlModifier)
                runEditorCommand("add_group");
            else
                return false;
            return true;
        // F2 and F3 act whatever modifiers are held, unlike Delete, Enter and Escape.
        case Qt::Key_F2:
            runEditorCommand("desc");
            return true;
        case Qt::Key_F3:
            runEditorCommand("info");
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (modifiers != Qt::NoModifier) return false;
            runEditorCommand("play");
            return true;
        default:
            return false;
    }
}

bool TPLEditorWnd::listKeyPressed(QKeyEvent& event) {
    // Editor keys come first, then search stepping, then typing into the search.
    if (handleEditorKey(event)) return true;
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // With a search in the field, plain Up and Down step through matches instead of moving the
    // selection.
    if ((event.key() == Qt::Key_Up || event.key() == Qt::Key_Down) && modifiers == Qt::NoModifier &&
        !search_->text().isEmpty()) {
        model_->find(search_->text().toStdString(), event.key() == Qt::Key_Down
                                                        ? EditorModel::Direction::Down
                                                        : EditorModel::Direction::Up);
        return true;
    }
    // Keys without text (arrows, function keys) give an empty string here. Shift still types, so
    // capitals reach the search; Ctrl and Alt combinations do not.
    const QString typed = event.text();
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        // setText does not emit textEdited, so the search runs explicitly: typing "a" then "b"
        // searches for "ab" from the top.
        search_->setText(search_->text() + typed);
        searchTyped(search_->text());
        return true;
    }
    return false;
}

void TPLEditorWnd::keyPressEvent(QKeyEvent* event) {
    // Keys the editor does not use go to the skinned window's own handling.
    if (handleEditorKey(*event)) return;
    TSkinWindow::keyPressEvent(event);
}

bool TPLEditorWnd::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the search field are looked at; every other event goes to the base
    // filter.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto& key = static_cast<QKeyEvent&>(*event);
        // Here Up and Down step through matches whatever modifiers are held.
        if ((key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && !search_->text().isEmpty()) {
            model_->find(search_->text().toStdString(), key.key() == Qt::Key_Down
                                                            ? EditorModel::Direction::Down
                                                            : EditorModel::Direction::Up);
            return true;
        }
        // Escape with text is consumed here. handleEditorKey clears the field and moves focus back
        // to the list. Escape on an empty field passes on.
        if (key.key() == Qt::Key_Escape && !search_->text().isEmpty()) {
            handleEditorKey(key);
            return true;
        }
    }
    return TSkinWindow::eventFilter(watched, event);
}

void TPLEditorWnd::searchTyped(const QString& text) {
    // Clearing the field by editing runs no search and leaves the selection where it is.
    if (text.isEmpty()) return;
    model_->find(text.toStdString(), EditorModel::Direction::FromTop);
}

}  // namespace sv::app
