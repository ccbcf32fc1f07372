/*
 * Keeps the editors a drag may name in a map from id to editor, and a nonzero random token made
 * once with the singleton. Ids come from a counter that only grows.
 */
#include "app/windows/tool/editor_registry.h"

#include <random>

namespace sv::app {

EditorRegistry::EditorRegistry() {
    std::random_device entropy;
    // 0 stays out: it is what a zeroed block carries.
    do {
        listToken_ = static_cast<int32_t>(entropy());
    } while (listToken_ == 0);
}

EditorRegistry& EditorRegistry::instance() {
    static EditorRegistry registry;
    return registry;
}

int32_t EditorRegistry::registerEditor(DraggedLinesSource& editor) {
    // The pre-increment makes 1 the first id, so 0 is never handed out.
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
