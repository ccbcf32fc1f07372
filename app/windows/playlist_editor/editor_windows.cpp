/*
 * Keeps the editor windows and ties the editor set to the sequencer and the commands. The
 * constructor registers the set as a sequencer listener and installs a factory lambda that opens
 * editors. open and restoreAll both take a model from the set and pass it to adopt, which wraps it
 * in a window tracked by a QPointer. saveAll writes each live window's state to a file named by
 * its editor number and deletes the files of restored editors no longer open.
 */
#include "app/windows/playlist_editor/editor_windows.h"

#include <QScrollBar>
#include <algorithm>

#include "app/core/sequencer.h"
#include "app/core/state_files.h"
#include "app/windows/playlist_editor/editor_document.h"
#include "app/windows/playlist_editor/editor_model.h"
#include "app/windows/playlist_editor/editor_state_file.h"
#include "app/windows/playlist_editor/pl_editor_wnd.h"
#include "app/windows/tool/tool_windows.h"
#include "platform/debug_output.h"

namespace sv::app {

PlaylistEditors::PlaylistEditors(Sequencer& sequencer, std::string editorsFolder,
                                 const MenuSources* menus)
    : sequencer_(sequencer),
      folder_(std::move(editorsFolder)),
      menus_(menus),
      host_(sequencer),
      set_(host_) {
    // host_ is declared before set_, so the host that set_ refers to already exists here.
    sequencer_.addListener(&set_);
    ToolWindows::instance().setPlaylistEditorFactory(
        [this](bool currentPlaylist, std::string_view path) { open(currentPlaylist, path); });
}

PlaylistEditors::~PlaylistEditors() {
    ToolWindows::instance().setPlaylistEditorFactory({});
    closeAll();
    sequencer_.removeListener(&set_);
}

std::vector<TPLEditorWnd*> PlaylistEditors::windows() const {
    std::vector<TPLEditorWnd*> open;
    // A QPointer turns null when its window is deleted elsewhere; such entries are skipped.
    for (const QPointer<TPLEditorWnd>& window : windows_)
        if (window) open.push_back(window.data());
    return open;
}

TPLEditorWnd* PlaylistEditors::adopt(std::unique_ptr<EditorModel> model) {
    auto* window = new TPLEditorWnd(std::move(model), menus_);
    // Entries of deleted windows are dropped here, so the list does not keep growing with closed
    // editors.
    std::erase_if(windows_, [](const QPointer<TPLEditorWnd>& gone) { return gone.isNull(); });
    windows_.emplace_back(window);
    return window;
}

TPLEditorWnd* PlaylistEditors::open(bool currentPlaylist, std::string_view path) {
    std::unique_ptr<EditorModel> model = currentPlaylist ? set_.openCurrent()
                                         : path.empty()  ? set_.openNew()
                                                         : set_.openPath(path);
    // A null model opens no window.
    if (!model) return nullptr;
    TPLEditorWnd* window = adopt(std::move(model));
    window->restoreAndShow();
    return window;
}

void PlaylistEditors::restoreAll() {
    for (const EditorFile& file : readEditorFiles(folder_)) {
        // An editor on the current playlist has its indexes clamped to that playlist's line count.
        const int32_t currentLines = plGetCount(host_.currentPlaylist());
        std::optional<RestoredEditorState> restored = decodeEditorState(file.state, currentLines);
        if (!restored) {
            debugLine("Playlist editor state skipped, damaged: " + file.name);
            continue;
        }
        const EditorState& state = restored->state;
        std::unique_ptr<EditorModel> model =
            state.ownsPlaylist ? set_.openOwned(std::move(restored->playlist)) : set_.openCurrent();
        // A rejected editor's name is not recorded, so saveAll never deletes its file.
        if (!model) continue;
        // Only a restored editor's file is replaced or, once it closed,
        // deleted; a skipped one stays as it was.
        restoredNames_.push_back(file.name);
        // This is set before the window applies the rest of the same state.
        model->document().setModified(state.modified);
        TPLEditorWnd* window = adopt(std::move(model));
        window->restoreState(state);
    }
}

bool PlaylistEditors::saveAll(std::string* error) {
    std::vector<EditorFile> files;
    for (TPLEditorWnd* window : windows()) {
        const EditorState state = window->currentState();
        const EditorModel& model = window->model();
        std::optional<std::string> bytes =
            encodeEditorState(state, model.ownsPlaylist() ? model.playlist() : nullptr);
        // An editor whose stream cannot be written keeps its old file.
        if (!bytes) continue;
        // File names come from editor numbers, so a new editor that reuses a freed number
        // overwrites that number's old file.
        files.push_back({editorFileName(model.editorNumber()), std::move(*bytes)});
    }
    // An old file of an open editor's number is replaced, never deleted.
    std::vector<std::string> closed;
    for (const std::string& name : restoredNames_) {
        const bool stillOpen = std::any_of(
            files.begin(), files.end(), [&](const EditorFile& file) { return file.name == name; });
        // A window whose encoding failed is still open; its old file must survive even though
        // nothing was written for it.
        const bool unwritten = std::any_of(
            windows_.begin(), windows_.end(), [&](const QPointer<TPLEditorWnd>& window) {
                return window && editorFileName(window->model().editorNumber()) == name;
            });
        // For example, a restored editor that was closed, and whose number no open editor took,
        // has its file deleted.
        if (!stillOpen && !unwritten) closed.push_back(name);
    }
    return saveEditorFiles(folder_, files, closed, error);
}

void PlaylistEditors::closeAll() {
    // Deleting the data of a null QPointer does nothing, so windows already closed are passed
    // over.
    for (QPointer<TPLEditorWnd>& window : windows_) delete window.data();
    windows_.clear();
}

}  // namespace sv::app
