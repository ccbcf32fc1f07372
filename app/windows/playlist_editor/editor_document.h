// One playlist as its editors see it, shared by every editor that shows it:
// the handle (owned, or the current playlist), the one `modified` flag, the
// current line, the row count the views were last told, and the fan-out of
// every change to the views (the Qt item model of the window keeps its own
// row count and follows these calls after the fact). Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/playlist_ptr.h"

namespace sv::app {

class EditorModel;

// What a view of a playlist hears. Every call comes after the change.
class DocumentObserver {
  public:
    virtual void rowsInserted(int32_t /*first*/, int32_t /*count*/) {}
    virtual void rowsRemoved(int32_t /*first*/, int32_t /*count*/) {}
    // One row's texts changed (an information answer, a description).
    virtual void rowChanged(int32_t /*line*/) {}
    // Every row may show new texts (after a resynchronisation).
    virtual void allRowsChanged() {}
    // The branch rows' totals (time, size) were recomputed.
    virtual void totalsChanged() {}
    virtual void modifiedChanged(bool /*modified*/) {}
    virtual void currentLineChanged(int32_t /*oldLine*/, int32_t /*newLine*/) {}
    // Line 0's caption, the window title, changed.
    virtual void titleChanged() {}

  protected:
    ~DocumentObserver() = default;
};

class EditorDocument {
  public:
    // A document over an owned playlist (freed with the document).
    explicit EditorDocument(PlaylistPtr owned);
    // A document over the current playlist (never freed here).
    EditorDocument(Playlist current, int32_t currentLine);
    EditorDocument(const EditorDocument&) = delete;
    EditorDocument& operator=(const EditorDocument&) = delete;

    Playlist playlist() const { return playlist_; }
    bool isCurrentPlaylist() const { return !owned_; }
    int32_t lineCount() const { return plGetCount(playlist_); }
    // The row count the observers were last told; equals lineCount() except
    // while the current playlist was changed behind the editors' back.
    int32_t rowCount() const { return rowCount_; }

    bool modified() const { return modified_; }
    void setModified(bool modified);

    // The current file's line while this is the current playlist, else -1.
    int32_t currentLine() const { return currentLine_; }
    void setCurrentLine(int32_t line);

    // The editors showing this playlist, in opening order.
    const std::vector<EditorModel*>& editors() const { return editors_; }
    void attach(EditorModel& editor);
    void detach(EditorModel& editor);

    void addObserver(DocumentObserver& observer);
    void removeObserver(DocumentObserver& observer);

    // ---- The texts of rows ----------------------------------------------------
    // A line's description, else the quick description of its name.
    std::string rowCaption(int32_t line) const;
    // Line 0's caption; empty for an empty playlist.
    std::string title() const { return lineCount() > 0 ? rowCaption(0) : std::string(); }

    // ---- Changes made by the editors (each tells the observers) -------------------
    void linesInserted(int32_t first, int32_t count);
    void linesRemoved(int32_t first, int32_t count);
    void lineChanged(int32_t line);
    // The line's name changed (a save names line 0): the name index follows.
    void nameChanged(int32_t line);
    // plCalcTimes, then totalsChanged.
    void recalculateTotals();
    // Someone else recomputed the totals (the main window's answers).
    void totalsRecalculated();
    // The item count follows the line count (rows added or removed at the
    // end), then every row is redrawn.
    void resynchronise();

    // ---- The name index for information answers -------------------------------
    // The lines whose name equals `name` ignoring case. Built on first use
    // after a change of the lines, so an answer never scans every line.
    const std::vector<int32_t>& linesNamed(const std::string& name);

  private:
    template <typename Call>
    void tell(Call call);

    PlaylistPtr owned_;
    Playlist playlist_;
    bool modified_ = false;
    int32_t currentLine_ = -1;
    int32_t rowCount_ = 0;
    std::vector<EditorModel*> editors_;
    std::vector<DocumentObserver*> observers_;
    bool nameIndexValid_ = false;
    std::unordered_map<std::string, std::vector<int32_t>> nameIndex_;
};

}  // namespace sv::app
