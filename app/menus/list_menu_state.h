// What a menu built from a playlist remembers about itself, kept as a child
// object of the menu so it goes with it: which list it shows (to rebuild it
// after the playlist changed), whether it shows times, and an index from a
// case-folded path to the items naming it, so a description arriving for a
// path reaches its items without a scan of every item. The index is built on
// first use and dropped whenever the menu is refilled. GUI thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

namespace sv::app {

class TSMenu;

class ListMenuState : public QObject {
  public:
    enum Kind { groups = 1, files = 2, favourites = 3, recentList = 4 };

    // The state of a menu, or null for a menu not built from a playlist.
    static ListMenuState* of(const TSMenu& menu);
    // Attaches a fresh state to `menu`, replacing an older one.
    static ListMenuState& attach(TSMenu& menu, Kind kind);

    Kind kind() const { return kind_; }
    int32_t group = -1;       // the file menu's group
    bool showsTimes = false;  // items carry play times as right text

    // Indexes of the items whose command is `path` or "open:" + `path`, any
    // letter case.
    const std::vector<int>& itemsNaming(TSMenu& menu, const QString& path);

  private:
    ListMenuState(TSMenu& menu, Kind kind);
    void buildIndex(TSMenu& menu);

    Kind kind_;
    bool indexed_ = false;
    QHash<QString, std::vector<int>> byPath_;
};

}  // namespace sv::app
