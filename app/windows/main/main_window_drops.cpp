/*
 * Lets the main window take drops. The constructor installs an event filter on the window, and the
 * filter answers drag enter, drag move and drop. On enter and move, acceptsDrag reads the drag's
 * private block and decides whether to accept it; when there is no block, any URL list is
 * accepted. On a drop, dragged editor lines are played in the editor they came from. A list item
 * either selects a playlist line or opens its path, and plain file drops open their paths. A drop
 * with the right button goes through the open-mode chooser after the drop ends; any other drop
 * takes its open flags from the modifier keys.
 */
#include "app/windows/main/main_window_drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <span>

#include "app/controls/drag_record.h"
#include "app/controls/s_drop_file_target.h"
#include "app/windows/main/drop_decisions.h"
#include "app/windows/tool/editor_registry.h"

namespace sv::app {

namespace {

// A drag without the private type gives an empty array, and that is decoded the same way as any
// other block.
PrivateDrop privateDropOf(const QMimeData& mime) {
    const QByteArray block = mime.data(QString::fromLatin1(controls::kPrivateDataMime));
    return decodePrivateDrop(std::span(reinterpret_cast<const std::byte*>(block.constData()),
                                       static_cast<std::size_t>(block.size())));
}

// The editor a block of dragged lines names, or null for an id no editor
// of this process holds or a block without this process's list token (ids
// are small numbers another program could guess).
DraggedLinesSource* sourceOf(const PrivateDrop& drop) {
    const EditorRegistry& editors = EditorRegistry::instance();
    // The token is checked before the id is looked up, so a block from another program names no
    // editor even when its id matches one here.
    if (drop.lines.listId != editors.listToken()) return nullptr;
    return editors.find(drop.lines.editorId);
}

}  // namespace

// The window is the QObject parent, so this object is deleted together with the window. The filter
// sees drag events before the window's own handlers do.
MainWindowDrops::MainWindowDrops(QWidget& window, DropActions actions)
    : QObject(&window), window_(window), actions_(std::move(actions)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool MainWindowDrops::acceptsDrag(const QMimeData& mime) const {
    // A modal window disables the main window for every kind of input.
    if (QApplication::activeModalWidget()) return false;
    const PrivateDrop drop = privateDropOf(mime);
    switch (drop.kind) {
        case PrivateDrop::Kind::editorLines: {
            const DraggedLinesSource* source = sourceOf(drop);
            return source && source->isLinePlayable(drop.lines.firstSelected);
        }
        case PrivateDrop::Kind::listItem:
            return true;
        case PrivateDrop::Kind::none:
            // When there is no private block, only drags that carry URLs count, such as files from
            // other programs.
            return mime.hasUrls();
    }
    return false;
}

bool MainWindowDrops::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto& drag = static_cast<QDragMoveEvent&>(*event);
            // The flag is cleared when a drag enters and is then OR-ed on every move. A press of
            // the right button at any point in the drag still counts when the drop comes.
            if (event->type() == QEvent::DragEnter) rightButton_ = false;
            rightButton_ = rightButton_ || drag.buttons().testFlag(Qt::RightButton);
            // Ignoring the event and returning true refuses the drag and keeps the event away from
            // the window.
            if (!drag.mimeData() || !acceptsDrag(*drag.mimeData())) {
                drag.ignore();
                return true;
            }
            // A copy action leaves the dragged data with its source.
            drag.setDropAction(Qt::CopyAction);
            drag.accept();
            return true;
        }
        case QEvent::Drop:
            drop(static_cast<QDropEvent&>(*event));
            return true;
        default:
            return QObject::eventFilter(watched, event);
    }
}

void MainWindowDrops::drop(QDropEvent& event) {
    const QMimeData* mime = event.mimeData();
    // Checked again: a modal window may have opened during the drag.
    if (!mime || !acceptsDrag(*mime)) {
        event.ignore();
        return;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    // The block is decoded again here because acceptsDrag does not keep its result.
    const PrivateDrop drop = privateDropOf(*mime);
    if (drop.kind == PrivateDrop::Kind::editorLines) {
        // The editor is looked up again because it may have closed since the check; if it has, the
        // drop does nothing.
        if (DraggedLinesSource* source = sourceOf(drop)) source->playLine(drop.lines.firstSelected);
        return;
    }
    std::vector<std::string> paths;
    if (drop.kind == PrivateDrop::Kind::listItem) {
        ListItemDrop item = listItemDropOf(drop.item);
        if (item.kind == ListItemDrop::Kind::selectLine) {
            if (actions_.selectLine) actions_.selectLine(item.line);
            return;
        }
        if (item.kind == ListItemDrop::Kind::nothing) return;
        paths.push_back(std::move(item.path));
    } else {
        // These are the file paths the drop target finds in the MIME data, kept in their order.
        for (const QString& path : controls::TSDropFileTarget::pathsOf(*mime))
            paths.push_back(path.toStdString());
    }
    // A drop with no paths, or with no openList action, ends here after it has been accepted.
    if (paths.empty() || !actions_.openList) return;
    if (rightButton_ || event.buttons().testFlag(Qt::RightButton)) {
        // The chooser is modal: it runs after the drop has ended, not inside
        // the drag's own event handling.
        const QPoint at = window_.mapToGlobal(event.position().toPoint());
        // The chooser runs queued, after this handler returns, and the paths are moved into the
        // call. A cancelled chooser (-1) opens nothing, and so does a chooser that was never set.
        QMetaObject::invokeMethod(
            this,
            [this, paths = std::move(paths), at] {
                const int32_t flags = actions_.chooseOpenFlags ? actions_.chooseOpenFlags(at) : -1;
                if (flags >= 0) actions_.openList(paths, flags);
            },
            Qt::QueuedConnection);
        return;
    }
    // Alt takes precedence over Ctrl, and Ctrl over Shift; for example, Ctrl+Shift replaces the
    // list and Shift alone enqueues.
    const Qt::KeyboardModifiers keys = event.modifiers();
    actions_.openList(
        paths, gestureOpenFlags(keys.testFlag(Qt::AltModifier), keys.testFlag(Qt::ControlModifier),
                                keys.testFlag(Qt::ShiftModifier)));
}

}  // namespace sv::app
