// Drops onto the main window: files from other programs, items dragged out
// of the program's lists and menus ("SLISTITM") and lines dragged out of a
// playlist editor ("SONVELPL"). Every drag is refused while a modal window
// is open; a drag of editor lines is refused when the editor says the line
// cannot be played, or when no editor of this process holds the block's id.
// Whether the right button was down is noted during the drag: such a drop
// asks the open-mode chooser for its flags, and a cancelled chooser drops
// nothing. GUI thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDropEvent;
class QDragMoveEvent;
class QMimeData;
class QWidget;

namespace sv::app {

struct PrivateDrop;

// What a drop does; the main window hands these to the sequencer.
struct DropActions {
    // Opens `paths` as one list, in their order, with the open flags.
    std::function<void(const std::vector<std::string>& paths, int32_t flags)> openList;
    // Selects a line of the current playlist (any number: checked there).
    std::function<void(int32_t line)> selectLine;
    // The open-mode chooser at `globalAt`: the open flags, or -1 when cancelled.
    std::function<int32_t(QPoint globalAt)> chooseOpenFlags;
};

class MainWindowDrops : public QObject {
  public:
    // Installs itself on `window` and turns its drops on.
    MainWindowDrops(QWidget& window, DropActions actions);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool acceptsDrag(const QMimeData& mime) const;
    void drop(QDropEvent& event);

    QWidget& window_;
    DropActions actions_;
    bool rightButton_ = false;  // the right button was down during this drag
};

}  // namespace sv::app
