// TSDropFileSource: starts a drag that carries files in the ordinary file
// format (text/uri-list) and, beside it, the program's "PrivateData" block
// (see drag_record.h). Copy and link are allowed.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <functional>

class QDrag;
class QMimeData;
class QWidget;

namespace sv::controls {

class TSDropFileSource {
  public:
    explicit TSDropFileSource(QWidget* source) : source_(source) {}

    // The drag's data: each path as a URL (a local path as a file URL, a
    // text with a scheme as it stands) and the private block when not empty.
    static QMimeData* makeMimeData(const QStringList& paths, const QByteArray& privateData);

    // Starts the drag with `image` held at `hotSpot`; returns when it ends.
    void start(const QStringList& paths, const QByteArray& privateData, const QPixmap& image,
               QPoint hotSpot);

    // Runs a prepared drag; by default QDrag::exec with copy and link. A
    // test puts a recorder here, as a real drag needs a pointer to drop it.
    std::function<void(QDrag& drag)> execute;

  private:
    QWidget* source_;
};

}  // namespace sv::controls
