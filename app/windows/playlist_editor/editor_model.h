// One playlist editor without its window: the editor number, the document it
// shows (owned or the current playlist), its own selection and focus, the
// drop mark, and the operations behind the window's keys, menus and drops.
// Every change of the lines goes through the document, so all editors of the
// playlist follow it. Main thread only; no Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace sv::app {

class EditorDocument;
class EditorSet;

// The flags of a playlist's own line 0: flS3U | flBranch | flPlaylist.
inline constexpr int32_t kRootLineFlags = 0x10404;
// A new group: flBranch | flGroup.
inline constexpr int32_t kGroupLineFlags = 0x410;
// Information queries carry editorNumber - kEditorQueryTagBase as their tag.
inline constexpr int32_t kEditorQueryTagBase = 6666;

// Where a drop lands: after row `row`, at nesting level `level`.
struct DropPosition {
    int32_t row = -1;
    int32_t level = -1;
    bool valid() const { return row >= 0; }
    bool operator==(const DropPosition&) const = default;
};

// What the window hears of its own editor.
class EditorModelObserver {
  public:
    // The selection or the focus changed by an operation (not by the view).
    virtual void selectionChanged() {}
    // Show `line`; centred: in the middle of the page where possible.
    virtual void scrollTo(int32_t /*line*/, bool /*centred*/) {}
    // The editor now shows another document (detach, play): the view swaps
    // its item model.
    virtual void documentReplaced() {}

  protected:
    ~EditorModelObserver() = default;
};

class EditorModel {
  public:
    // Made by EditorSet, which gives the number and the document.
    EditorModel(EditorSet& set, int32_t editorNumber, std::shared_ptr<EditorDocument> document);
    ~EditorModel();
    EditorModel(const EditorModel&) = delete;
    EditorModel& operator=(const EditorModel&) = delete;

    int32_t editorNumber() const { return editorNumber_; }
    // The tag of this editor's information queries.
    int32_t queryTag() const { return editorNumber_ - kEditorQueryTagBase; }
    EditorDocument& document() const { return *document_; }
    const std::shared_ptr<EditorDocument>& sharedDocument() const { return document_; }
    Playlist playlist() const;
    bool ownsPlaylist() const;
    int32_t currentLine() const;
    int32_t lineCount() const;
    bool modified() const;
    std::string rowCaption(int32_t line) const;
    std::string title() const;

    void setObserver(EditorModelObserver* observer) { observer_ = observer; }
    // The target information answers (7024) are posted to: the window's own.
    void setQueryTarget(uint32_t target) { queryTarget_ = target; }

    // ---- Selection (sorted, distinct, in range) -----------------------------------
    const std::vector<int32_t>& selection() const { return selection_; }
    int32_t focusLine() const { return focus_; }
    // The first selected line, -1 when none.
    int32_t firstSelected() const { return selection_.empty() ? -1 : selection_.front(); }
    bool isSelected(int32_t line) const;
    // From the view: out-of-range lines are dropped; no observer call.
    void setSelection(std::vector<int32_t> lines, int32_t focus);
    // `line` alone, focused; the observer hears it.
    void selectOnly(int32_t line);
    // The names of the selected lines that have one (what a drag carries).
    std::vector<std::string> selectedNames() const;

    // ---- Editing ---------------------------------------------------------------------
    // Inserts each path relative to the first selected row (a branch: as its
    // first child; else before it, beside it); with none selected, as the last
    // children of line 0. Selects and focuses the first inserted line in
    // every editor of the playlist and sets `modified`. Then the queries (an
    // owned playlist) or the main window's refresh. Returns the lines added.
    int32_t insertPaths(const std::vector<std::string>& paths);
    // A group line with `description`, placed as insertPaths places a path.
    void newGroup(const std::string& description);
    // Removes every selected line but line 0 with its sub-tree.
    void deleteSelected();
    // The line's own description for a line without a name (a group), while
    // it exists and still has no name; the file's description through
    // setDesc otherwise. False when the line is gone.
    bool setDescription(int32_t line, const std::string& text);

    // ---- Dropping ----------------------------------------------------------------------
    // The drop position for the pointer over `rowUnderPointer` (-1: below the
    // last row), in its upper half or not, at `x` pixels from the list's left.
    DropPosition dropPosition(int32_t rowUnderPointer, bool upperHalf, int32_t x) const;
    // The mark shown while dragging; -1, -1 when none.
    DropPosition dropMark() const { return dropMark_; }
    void setDropMark(DropPosition mark) { dropMark_ = mark; }
    // Whether lines of `source` may land at `row`: not when the two show one
    // playlist and `row` lies in a selected row's sub-tree of `source`.
    bool canDropLines(const EditorModel& source, int32_t row) const;
    // Copies (or moves) the selected rows of `source` with their sub-trees
    // after `at`. A move within one playlist that would land inside the
    // moved lines does nothing; line 0 is never removed (it is copied).
    // Returns the lines inserted.
    int32_t dropLines(EditorModel& source, DropPosition at, bool move);
    // Paths from outside (folders and playlists expanded) after `at`.
    int32_t dropPaths(const std::vector<std::string>& paths, DropPosition at);

    // ---- Quick search ------------------------------------------------------------------
    enum class Direction { FromTop, Down, Up };
    // The next row whose caption holds `text` ignoring case: FromTop from row
    // 1, Down after the first selected row, Up before it. The match is
    // selected alone, focused and centred; -1 when none.
    int32_t find(std::string_view text, Direction direction);
    // Selects, focuses and centres the current line; false when none.
    bool findCurrent();

    // ---- Playing and the current playlist ----------------------------------------------
    // An owned playlist becomes the current one (the other editors on the
    // current playlist detach first); then the first selected line plays.
    void play();
    // `line` alone selected, then play() (editor lines dropped on the main
    // window). False when the line is not a file line.
    bool playLine(int32_t line);
    bool isFileLine(int32_t line) const;
    // An editor on the current playlist takes a private copy and owns it.
    void detach();
    // After a successful save: line 0 names `path`, the engine describes it
    // again, `modified` is cleared in every editor of the playlist.
    void markSaved(const std::string& path);

    // ---- Information queries (owned playlists only) ------------------------------------
    void startQueries();
    void cancelQueries();
    // One 7024 answer: batch end, tagged (checked), or by name.
    void applyAnswer(const fileInfoRec& answer);

  private:
    friend class EditorSet;
    friend class EditorDocument;
    struct Placement {
        int32_t index;
        int32_t level;
    };
    Placement insertPlacement() const;
    void ensureRootLine();
    void afterInsert(int32_t first, int32_t count, bool selectAll);
    // Queries for an owned playlist, the main window's refresh for the current one.
    void finishEdit(EditorDocument& document);
    // The selected lines with their sub-trees as (first line, length), a
    // line inside an earlier one's sub-tree left out.
    std::vector<std::pair<int32_t, int32_t>> takenBranches() const;
    void replaceDocument(std::shared_ptr<EditorDocument> document);
    void clampSelection();
    // The document's lines moved under this editor's selection.
    void linesInsertedElsewhere(int32_t first, int32_t count);
    void linesRemovedElsewhere(int32_t first, int32_t count);
    void applyToLine(int32_t line, const fileInfoRec& answer);
    void notifySelection();

    EditorSet& set_;
    const int32_t editorNumber_;
    std::shared_ptr<EditorDocument> document_;
    EditorModelObserver* observer_ = nullptr;
    uint32_t queryTarget_ = 0;
    std::vector<int32_t> selection_;
    int32_t focus_ = -1;
    DropPosition dropMark_;
    // Answers changed a time or size since the totals were last computed.
    bool totalsStale_ = false;
};

}  // namespace sv::app
