#include "app/menus/list_menu_state.h"

#include "app/menus/s_menu.h"

namespace sv::app {

namespace {
const QString kOpenPrefix = QStringLiteral("open:");
// The state's object name: menus hold other children (their list), and the
// state declares no meta-object of its own to be told apart by.
const QString kObjectName = QStringLiteral("svListMenuState");
}  // namespace

ListMenuState::ListMenuState(TSMenu& menu, Kind kind) : QObject(&menu), kind_(kind) {
    setObjectName(kObjectName);
}

ListMenuState* ListMenuState::of(const TSMenu& menu) {
    return static_cast<ListMenuState*>(
        menu.findChild<QObject*>(kObjectName, Qt::FindDirectChildrenOnly));
}

ListMenuState& ListMenuState::attach(TSMenu& menu, Kind kind) {
    delete of(menu);
    return *new ListMenuState(menu, kind);
}

void ListMenuState::buildIndex(TSMenu& menu) {
    byPath_.clear();
    const controls::TSList& list = menu.list();
    byPath_.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        QString path = list.Item(i)->command;
        if (path.startsWith(kOpenPrefix)) path.remove(0, kOpenPrefix.size());
        if (!path.isEmpty()) byPath_[path.toCaseFolded()].push_back(i);
    }
    indexed_ = true;
}

const std::vector<int>& ListMenuState::itemsNaming(TSMenu& menu, const QString& path) {
    static const std::vector<int> none;
    if (!indexed_) buildIndex(menu);
    const auto found = byPath_.constFind(path.toCaseFolded());
    return found == byPath_.cend() ? none : *found;
}

}  // namespace sv::app
