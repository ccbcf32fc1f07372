/*
 * Keeps each playlist editor's column widths as integers under the window-position registry key,
 * one value per editor number and column. Reading starts from the given defaults and takes a
 * stored width only when it is in range, and writing stores only the columns whose width differs
 * from the earlier one.
 */
#include "app/windows/playlist_editor/editor_column_widths.h"

#include "app/controls/window_position.h"
#include "platform/registry.h"

namespace sv::app {

namespace {

// Wider than any screen: a value beyond it was not written by an editor.
constexpr int64_t kWidestColumn = 10000;

}  // namespace

// Editor 2, column 0 is stored as "editor2_col0".
std::string editorColumnWidthName(int32_t editorNumber, int column) {
    return "editor" + std::to_string(editorNumber) + "_col" + std::to_string(column);
}

EditorColumnWidths readEditorColumnWidths(int32_t editorNumber,
                                          const EditorColumnWidths& defaults) {
    EditorColumnWidths widths = defaults;
    RegistryStore& store = controls::windowPositionStore();
    for (int column = 0; column < kEditorColumnCount; ++column) {
        const auto stored = store.readInteger(controls::kWindowPositionKey,
                                              editorColumnWidthName(editorNumber, column));
        // A value that is missing, zero, negative or above kWidestColumn leaves that column's
        // default in place.
        if (stored && *stored > 0 && *stored <= kWidestColumn)
            widths[size_t(column)] = int(*stored);
    }
    return widths;
}

void writeChangedEditorColumnWidths(int32_t editorNumber, const EditorColumnWidths& before,
                                    const EditorColumnWidths& now) {
    RegistryStore& store = controls::windowPositionStore();
    for (int column = 0; column < kEditorColumnCount; ++column) {
        // Unchanged columns are skipped, so a width the user never resized is not written.
        if (now[size_t(column)] == before[size_t(column)]) continue;
        store.writeInteger(controls::kWindowPositionKey,
                           editorColumnWidthName(editorNumber, column), now[size_t(column)]);
    }
}

}  // namespace sv::app
