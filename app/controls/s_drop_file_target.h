// TSDropFileTarget: makes a widget accept file drops, with or without the
// program's "PrivateData" block. On a drop it keeps a copy of that block
// (replacing the previous one) for its owner's drop handler.
//
// Any program can offer a block of that format, so a block is kept only when
// it has the record's exact size with every text field terminated; anything
// else is dropped and the drop counts as a plain file drop.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace sv::controls {

class TSDropFileTarget : public QObject {
    Q_OBJECT
  public:
    // Installs itself on `widget` and turns its drops on.
    explicit TSDropFileTarget(QWidget* widget);

    // The files or URLs a drop carries, local files as native paths.
    static QStringList pathsOf(const QMimeData& mime);
    // The drop's private block when it is a well-formed record, else empty.
    static QByteArray privateBlockOf(const QMimeData& mime);

    // The private block of the last drop (empty when it had none or a bad one).
    const QByteArray& privateData() const { return privateData_; }

    // Runs on a drop, after privateData() was updated. Without it the target
    // only accepts drags (so a drag source can show its cursor over it).
    std::function<void(const QStringList& paths, QPoint position)> OnDrop;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QByteArray privateData_;
};

}  // namespace sv::controls
