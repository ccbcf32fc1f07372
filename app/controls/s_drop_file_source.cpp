/*
 * Builds the data for a file drag and runs the drag from the source widget. makeMimeData turns
 * each path into a URL and adds the private block under kPrivateDataMime; start puts that data in
 * a QDrag held on the stack, adds the picture if there is one, and passes the drag to the execute
 * hook or to QDrag::exec.
 */
#include "app/controls/s_drop_file_source.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/controls/drag_record.h"

namespace sv::controls {
namespace {

QUrl urlOf(const QString& path) {
    if (path.contains(QStringLiteral("://"))) return QUrl(path);
    return QUrl::fromLocalFile(path);
}

}  // namespace

QMimeData* TSDropFileSource::makeMimeData(const QStringList& paths, const QByteArray& privateData) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : paths) urls.append(urlOf(path));
    mime->setUrls(urls);
    if (!privateData.isEmpty()) mime->setData(QString::fromLatin1(kPrivateDataMime), privateData);
    return mime;
}

void TSDropFileSource::start(const QStringList& paths, const QByteArray& privateData,
                             const QPixmap& image, QPoint hotSpot) {
    // QDrag deletes itself only through deleteLater; owning it here keeps a
    // drag that never runs from leaking.
    QDrag drag(source_);
    drag.setMimeData(makeMimeData(paths, privateData));
    if (!image.isNull()) {
        drag.setPixmap(image);
        drag.setHotSpot(hotSpot);
    }
    if (execute)
        execute(drag);
    else
        drag.exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

}  // namespace sv::controls
