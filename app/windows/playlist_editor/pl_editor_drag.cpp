// Dragging lines out of an editor and dropping lines or files into it. A
// drag carries the names as text/uri-list and the private block naming
// this editor; a drop trusts a private block only when it carries this
// process's token and names an open editor (editor_drag_data.h).
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <span>

#include "app/controls/drag_record.h"
#include "app/controls/editor_drag_record.h"
#include "app/windows/playlist_editor/editor_drag_data.h"
#include "app/windows/playlist_editor/pl_editor_wnd.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

// The format that carries the dragged names as a list of URIs, and that files dropped from outside
// carry too.
constexpr const char* kUriListMime = "text/uri-list";

// A view over the array's bytes with no copy; it is valid only while that QByteArray lives.
std::span<const std::byte> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::byte*>(data.constData()), size_t(data.size())};
}

}  // namespace

// One runner shared by every editor. When it is empty, listDragStarted runs the drag with
// QDrag::exec.
std::function<void(QDrag&, Qt::DropActions)>& TPLEditorWnd::dragRunner() {
    static std::function<void(QDrag&, Qt::DropActions)> runner;
    return runner;
}

// Two formats: the selected names as a URI list, and the private record with this editor's id, the
// process token and the first selected line. QDrag takes ownership of the returned object once it
// is set on it.
QMimeData* TPLEditorWnd::dragMimeData() const {
    const std::vector<std::string> names = model_->selectedNames();
    const controls::EditorDragRecord record{dragId(), EditorRegistry::instance().listToken(),
                                            model_->firstSelected()};
    const std::vector<std::byte> block = controls::encodeEditorDragRecord(record);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kUriListMime),
                  QByteArray::fromStdString(encodeUriList(names)));
    mime->setData(QString::fromLatin1(controls::kPrivateDataMime),
                  QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    return mime;
}

// A drag starts only when lines are selected. The drag runs to its end before the mark is cleared,
// and the window may have closed meanwhile, hence the guard. The QDrag is deleted later rather
// than at once.
void TPLEditorWnd::listDragStarted() {
    if (model_->selection().empty()) return;
    QPointer<TPLEditorWnd> self(this);
    auto* drag = new QDrag(list_);
    drag->setMimeData(dragMimeData());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    if (dragRunner())
        dragRunner()(*drag, offered);
    else
        drag->exec(offered, Qt::CopyAction);
    drag->deleteLater();
    if (self) listDragLeft();
}

// Only a private block that acceptEditorDragBlock accepts names a source editor. Its check gets
// each id's line count, or -1 when no open editor has that id. Anything else, such as files from
// outside, gives null.
TPLEditorWnd* TPLEditorWnd::editorSourceOf(const QMimeData* mime) const {
    if (!mime) return nullptr;
    const QByteArray block = mime->data(QString::fromLatin1(controls::kPrivateDataMime));
    if (block.isEmpty()) return nullptr;
    const auto editorOf = [](int32_t id) -> TPLEditorWnd* {
        return dynamic_cast<TPLEditorWnd*>(EditorRegistry::instance().find(id));
    };
    const auto record = acceptEditorDragBlock(
        bytesOf(block), EditorRegistry::instance().listToken(), [&](int32_t id) -> int32_t {
            const TPLEditorWnd* editor = editorOf(id);
            return editor ? editor->model().lineCount() : -1;
        });
    return record ? editorOf(record->editorId) : nullptr;
}

// A point outside every row gives an invalid position. x is moved into content coordinates by the
// horizontal scroll so the model can judge the level from the indent.
DropPosition TPLEditorWnd::dropPositionAt(QPoint point) const {
    const auto [row, upperHalf] = list_->rowAt(point);
    if (row < 0) return {};
    const int x = point.x() + list_->horizontalScrollBar()->value();
    return model_->dropPosition(row, upperHalf, x);
}

// Ctrl flips the default. Within the same editor a plain drop moves and Ctrl copies; from
// elsewhere a plain drop copies and Ctrl moves.
Qt::DropAction TPLEditorWnd::dropActionFor(const QDropEvent& event,
                                           const TPLEditorWnd* source) const {
    const bool sameEditor = source == this;
    const bool swap = event.modifiers() & Qt::ControlModifier;
    return sameEditor != swap ? Qt::MoveAction : Qt::CopyAction;
}

void TPLEditorWnd::listDragMoved(QDragMoveEvent& event) {
    const QMimeData* mime = event.mimeData();
    TPLEditorWnd* source = editorSourceOf(mime);
    // Accepted when the data comes from an open editor or carries a URI list; otherwise any mark
    // is removed.
    if (!source && !(mime && mime->hasFormat(QString::fromLatin1(kUriListMime)))) {
        event.ignore();
        listDragLeft();
        return;
    }
    const QPoint point = event.position().toPoint();
    // Lets the list scroll when the pointer nears its edge, so off-screen rows can be reached.
    list_->scrollNearEdge(point);
    const DropPosition at = dropPositionAt(point);
    if (!at.valid() || (source && !model_->canDropLines(source->model(), at.row))) {
        event.ignore();
        listDragLeft();
        return;
    }
    event.setDropAction(dropActionFor(event, source));
    event.accept();
    // The mark is set and repainted only when it moves, not on every move event.
    if (!(model_->dropMark() == at)) {
        model_->setDropMark(at);
        list_->viewport()->update();
    }
}

// Does nothing when no mark is shown, so it can be called from every drag exit path.
void TPLEditorWnd::listDragLeft() {
    if (!model_->dropMark().valid()) return;
    model_->setDropMark({});
    list_->viewport()->update();
}

void TPLEditorWnd::listDropped(QDropEvent& event) {
    const QMimeData* mime = event.mimeData();
    TPLEditorWnd* source = editorSourceOf(mime);
    const DropPosition at = dropPositionAt(event.position().toPoint());
    // The mark goes before any check, so a refused drop leaves no mark behind.
    listDragLeft();
    if (!at.valid()) {
        event.ignore();
        return;
    }
    const Qt::DropAction action = dropActionFor(event, source);
    // Lines from an open editor take precedence over the URI list the same data also carries.
    if (source) {
        if (!model_->canDropLines(source->model(), at.row)) {
            event.ignore();
            return;
        }
        model_->dropLines(source->model(), at, action == Qt::MoveAction);
    } else if (mime && mime->hasFormat(QString::fromLatin1(kUriListMime))) {
        const QByteArray text = mime->data(QString::fromLatin1(kUriListMime));
        const std::vector<std::string> paths =
            decodeUriList(std::string_view(text.constData(), size_t(text.size())));
        // A URI list that decodes to no paths is refused.
        if (paths.empty()) {
            event.ignore();
            return;
        }
        model_->dropPaths(paths, at);
    } else {
        event.ignore();
        return;
    }
    event.setDropAction(action);
    event.accept();
    list_->setFocus();
}

// The current drop mark as row and level.
std::pair<int, int> TPLEditorWnd::listDropMark() const {
    const DropPosition mark = model_->dropMark();
    return {mark.row, mark.level};
}

}  // namespace sv::app
