// Every open playlist editor model: the editor numbers (the lowest free from
// 0, never shared, no upper limit), the documents by playlist, and the main
// window's calls that concern all editors. It listens to the sequencer, so
// the current playlist's changes reach the editors on it. Main thread only;
// no Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/sequencer_listener.h"
#include "engine/engine.h"
#include "engine/playlist_ptr.h"

namespace sv::app {

class CurrentPlaylistHost;
class EditorDocument;
class EditorModel;

// The set outlives every editor model it made.
class EditorSet : public SequencerListener {
  public:
    explicit EditorSet(CurrentPlaylistHost& host);
    ~EditorSet() override;
    EditorSet(const EditorSet&) = delete;
    EditorSet& operator=(const EditorSet&) = delete;

    CurrentPlaylistHost& host() const { return host_; }

    // ---- Opening editors ("newpl", "edit:", "editcpl", a restore) ------------------------
    // No queries start here: the window sets the editor's query target, then
    // calls startQueries().
    // A new owned playlist holding only its line 0 (flags 0x10404, no name,
    // "<New playlist>").
    std::unique_ptr<EditorModel> openNew();
    // A new owned playlist with `path` as line 0 and its contents below; when
    // the path adds nothing (an empty folder, a missing or empty playlist)
    // line 0 is made from the path.
    std::unique_ptr<EditorModel> openPath(std::string_view path);
    // An editor showing the current playlist.
    std::unique_ptr<EditorModel> openCurrent();
    // An editor owning `playlist` as restored; null when it has no valid
    // line 0 (a top-level branch).
    std::unique_ptr<EditorModel> openOwned(PlaylistPtr playlist);

    // ---- Lookup ---------------------------------------------------------------------------
    const std::vector<EditorModel*>& editors() const { return editors_; }
    EditorModel* byNumber(int32_t number) const;
    // The document of the current playlist, null when no editor shows it.
    EditorDocument* currentDocument() const;

    // ---- The main window's calls --------------------------------------------------------
    void currentLineChanged(int32_t line, int32_t group) override;
    // Every editor on the current playlist takes a private copy (before the
    // current playlist is replaced).
    void detachAll();
    void beforeNewPlaylist() override { detachAll(); }
    // The current playlist's lines changed: its editors follow the count.
    void resynchronise();
    void playlistRefreshed() override { resynchronise(); }
    void lineChanged(int32_t line) override;
    void totalsChanged() override;

    // Appends a playlist's own line 0: flags 0x10404, `name`, and for no
    // name the new-playlist text.
    static void addRootLine(Playlist pl, const std::string& name);

  private:
    friend class EditorModel;
    int32_t takeNumber();
    void releaseNumber(int32_t number);
    std::unique_ptr<EditorModel> make(std::shared_ptr<EditorDocument> document);
    void forget(EditorModel& editor);
    std::shared_ptr<EditorDocument> currentDocumentShared();

    CurrentPlaylistHost& host_;
    std::vector<EditorModel*> editors_;
    // Numbers below nextNumber_ are in use unless freed; the query tags of
    // the main window's own are never handed out.
    int32_t nextNumber_ = 0;
    std::set<int32_t> freedNumbers_;
    std::weak_ptr<EditorDocument> currentDocument_;
};

}  // namespace sv::app
