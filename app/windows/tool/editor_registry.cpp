#include "app/windows/tool/editor_registry.h"

namespace sv::app {

EditorRegistry& EditorRegistry::instance() {
    static EditorRegistry registry;
    return registry;
}

int32_t EditorRegistry::registerEditor(DraggedLinesSource& editor) {
    editors_[++lastId_] = &editor;
    return lastId_;
}

void EditorRegistry::unregisterEditor(int32_t id) {
    editors_.erase(id);
}

DraggedLinesSource* EditorRegistry::find(int32_t id) const {
    const auto found = editors_.find(id);
    return found == editors_.end() ? nullptr : found->second;
}

}  // namespace sv::app
