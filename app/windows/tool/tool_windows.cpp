// A window of a kind is remembered through a QPointer, so a window that
// closed and freed itself is made again on the next request.
#include "app/windows/tool/tool_windows.h"

namespace sv::app {

ToolWindows& ToolWindows::instance() {
    static ToolWindows windows;
    return windows;
}

void ToolWindows::registerFactory(std::string kind, ToolWindowFactory factory) {
    factories_.insert_or_assign(std::move(kind), std::move(factory));
}

void ToolWindows::setPlaylistEditorFactory(PlaylistEditorFactory factory) {
    editorFactory_ = std::move(factory);
}

QWidget* ToolWindows::openWindow(std::string_view kind) const {
    const auto found = open_.find(kind);
    return found == open_.end() ? nullptr : found->second.data();
}

bool ToolWindows::openOrRaise(std::string_view kind) {
    QWidget* window = openWindow(kind);
    if (!window) {
        const auto factory = factories_.find(kind);
        if (factory == factories_.end() || !factory->second) return false;
        window = factory->second();
        if (!window) return false;
        open_.insert_or_assign(std::string(kind), QPointer<QWidget>(window));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

bool ToolWindows::openPlaylistEditor(bool currentPlaylist, std::string_view path) {
    if (!editorFactory_) return false;
    editorFactory_(currentPlaylist, path);
    return true;
}

}  // namespace sv::app
