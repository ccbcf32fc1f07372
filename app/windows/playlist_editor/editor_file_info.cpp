/*
 * A function-local static holds the hook; while it is empty, showing a file does nothing.
 */
#include "app/windows/playlist_editor/editor_file_info.h"

namespace sv::app {

namespace {

EditorFileInfoHook& hook() {
    static EditorFileInfoHook current;
    return current;
}

}  // namespace

void setEditorFileInfoHook(EditorFileInfoHook newHook) {
    hook() = std::move(newHook);
}

void showEditorFileInfo(const std::string& path) {
    if (hook()) hook()(path);
}

}  // namespace sv::app
