#include "app/controls/popup_menu.h"

namespace sv::controls {

namespace {

// Set once at start-up on the GUI thread and read there only.
PopupMenuFactory& factory() {
    static PopupMenuFactory installed;
    return installed;
}

}  // namespace

void setPopupMenuFactory(PopupMenuFactory installed) {
    factory() = std::move(installed);
}

PopupMenu* createPopupMenu(QWidget* owner) {
    return factory() ? factory()(owner) : nullptr;
}

}  // namespace sv::controls
