// Where an editor's "File info" (F3) goes: the second information window
// kept for the editors. Until that window exists the hook does nothing; the
// information window's folder (or a test) sets it. GUI thread only.
#pragma once

#include <functional>
#include <string>

namespace sv::app {

using EditorFileInfoHook = std::function<void(const std::string& path)>;

// Replaces the hook; an empty one makes showEditorFileInfo do nothing.
void setEditorFileInfoHook(EditorFileInfoHook hook);

// Shows `path` in the editors' information window.
void showEditorFileInfo(const std::string& path);

}  // namespace sv::app
