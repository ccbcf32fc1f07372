/*
 * Makes a widget a drop target through an event filter. Drag enter and drag move are accepted when
 * the data has URLs or the private format. A drop stores the checked private block, accepts the
 * action and hands the paths and the drop position to OnDrop.
 */
#include "app/controls/s_drop_file_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <span>

#include "app/controls/drag_record.h"

namespace sv::controls {
namespace {

// A null mime pointer counts as nothing to take; URLs alone or the private format alone are
// enough.
bool carriesWhatWeTake(const QMimeData* mime) {
    return mime && (mime->hasUrls() || mime->hasFormat(QString::fromLatin1(kPrivateDataMime)));
}

}  // namespace

TSDropFileTarget::TSDropFileTarget(QWidget* widget) : QObject(widget) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

QStringList TSDropFileTarget::pathsOf(const QMimeData& mime) {
    QStringList paths;
    for (const QUrl& url : mime.urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    return paths;
}

QByteArray TSDropFileTarget::privateBlockOf(const QMimeData& mime) {
    const QByteArray block = mime.data(QString::fromLatin1(kPrivateDataMime));
    const std::span bytes(reinterpret_cast<const std::byte*>(block.constData()),
                          static_cast<std::size_t>(block.size()));
    // Any signature: other drags of the program use the same layout.
    return decodeDragRecord(bytes, {}) ? block : QByteArray();
}

bool TSDropFileTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Returning false lets the widget's own handling see drags that this target does not
            // take.
            if (!carriesWhatWeTake(drag->mimeData())) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!carriesWhatWeTake(drop->mimeData())) return false;
            // This is assigned on every accepted drop, so a drop without a valid block empties
            // what the previous drop left.
            privateData_ = privateBlockOf(*drop->mimeData());
            drop->acceptProposedAction();
            if (OnDrop) OnDrop(pathsOf(*drop->mimeData()), drop->position().toPoint());
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace sv::controls
