// The column widths of a playlist editor's list in the registry store:
// integers named "editor<number>_col<column>" under the window-position key.
// An editor reads them when it opens and writes back only the widths the
// user changed, so a width never touched keeps following the default.
// GUI thread only (the store itself is thread-safe).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/windows/playlist_editor/editor_columns.h"

namespace sv::app {
using EditorColumnWidths = std::array<int, kEditorColumnCount>;

// "editor3_col5".
std::string editorColumnWidthName(int32_t editorNumber, int column);

// The stored widths of `editorNumber`, the defaults where none (or no
// positive one) is stored.
EditorColumnWidths readEditorColumnWidths(int32_t editorNumber, const EditorColumnWidths& defaults);

// Writes each width of `now` that differs from `before`.
void writeChangedEditorColumnWidths(int32_t editorNumber, const EditorColumnWidths& before,
                                    const EditorColumnWidths& now);

}  // namespace sv::app
