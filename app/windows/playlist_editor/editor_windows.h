// The program's playlist editor windows as the main window sees them: the
// editor set over the sequencer (which hears the sequencer's calls: current
// line, detach before a new playlist, refreshes, rows and totals), the
// commands' editor factory ("newpl", "edit:" and its relatives, "editcpl"),
// and saving and restoring every open editor through the state files at
// shutdown and start-up. GUI thread only.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/windows/playlist_editor/editor_host.h"
#include "app/windows/playlist_editor/editor_set.h"

namespace sv::app {

class MenuSources;
class Sequencer;
class TPLEditorWnd;

class PlaylistEditors {
  public:
    // Listens to `sequencer` and becomes the commands' editor factory.
    // `editorsFolder` holds the state files; `menus` feeds the Add submenus.
    PlaylistEditors(Sequencer& sequencer, std::string editorsFolder,
                    const MenuSources* menus = nullptr);
    // Frees the open windows without asking to save (shutdown saved them).
    ~PlaylistEditors();
    PlaylistEditors(const PlaylistEditors&) = delete;
    PlaylistEditors& operator=(const PlaylistEditors&) = delete;

    EditorSet& set() { return set_; }
    // The open editor windows, oldest first.
    std::vector<TPLEditorWnd*> windows() const;

    // Opens and shows an editor at its saved place: on the current playlist,
    // on `path`, or (neither) on a new playlist.
    TPLEditorWnd* open(bool currentPlaylist, std::string_view path);

    // A window for an editor model made by set() (not yet shown).
    TPLEditorWnd* adopt(std::unique_ptr<EditorModel> model);

    // Start-up: one editor per readable state file, in file-name order. A
    // file whose record or owned playlist is damaged is skipped and kept.
    void restoreAll();
    // Shutdown: every open editor's state file, written atomically; the
    // files of editors closed since start-up go. False and *error when some
    // file could not be written (its old one stays).
    bool saveAll(std::string* error = nullptr);
    // Frees every window without a prompt.
    void closeAll();

  private:
    Sequencer& sequencer_;
    std::string folder_;
    const MenuSources* menus_;
    SequencerHost host_;
    EditorSet set_;
    std::vector<QPointer<TPLEditorWnd>> windows_;
    std::vector<std::string> restoredNames_;
};

}  // namespace sv::app
