// Rules kept here:
// - Line 0 is the playlist's own line: it is never deleted or moved away (a
//   drag holding it copies), and inserts land at level 1 or deeper.
// - Every index from outside (the view's selection, a drop row, an answer's
//   line) is checked against the line count before it is used.
// - A change of the lines goes through the document first, so the views and
//   the other editors' selections follow; then the current line follows
//   (the main window's and the document's), then `modified`.
#include "app/windows/playlist_editor/editor_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/core/information_queries.h"
#include "app/windows/playlist_editor/editor_document.h"
#include "app/windows/playlist_editor/editor_host.h"
#include "app/windows/playlist_editor/editor_set.h"
#include "engine/playlist_ptr.h"
#include "platform/text.h"

namespace sv::app {

namespace {

// The value a drop marks its target line with while the source lines are
// taken out (the target's index may move meanwhile).
constexpr int32_t kDropMark = 0x534f4e;
// Engine names live in 260-byte buffers.
constexpr size_t kMaxNameBytes = 259;

// Reads a fixed char array up to its first NUL or its full size, so a field filled to the end
// without a terminator is still read only within the array.
template <size_t Size>
std::string fieldText(const char (&field)[Size]) {
    return std::string(field, strnlen(field, Size));
}

// A null record reads as level 0.
int32_t levelOf(Playlist pl, int32_t line) {
    const PlLine* record = plGetRec(pl, line);
    return record ? record->level : 0;
}

bool isBranch(Playlist pl, int32_t line) {
    const PlLine* record = plGetRec(pl, line);
    return record && (record->flags & flBranch);
}

// Only the current playlist has a current line to keep. The host moves only on a real change,
// while the document always takes the value.
void setCurrent(CurrentPlaylistHost& host, EditorDocument& document, int32_t line) {
    if (!document.isCurrentPlaylist()) return;
    if (host.currentLine() != line) host.moveCurrentLine(line);
    document.setCurrentLine(line);
}

// `count` lines were inserted at `first` of `document`.
void currentFollowsInsert(CurrentPlaylistHost& host, EditorDocument& document, int32_t first,
                          int32_t count) {
    if (!document.isCurrentPlaylist()) return;
    const int32_t current = host.currentLine();
    if (current >= first) setCurrent(host, document, current + count);
}

// Lines first .. first + count - 1 of `document` were removed.
void currentFollowsRemoval(CurrentPlaylistHost& host, EditorDocument& document, int32_t first,
                           int32_t count) {
    if (!document.isCurrentPlaylist()) return;
    const int32_t current = host.currentLine();
    if (current < first) return;
    setCurrent(host, document, current < first + count ? -1 : current - count);
}

}  // namespace

EditorModel::EditorModel(EditorSet& set, int32_t editorNumber,
                         std::shared_ptr<EditorDocument> document)
    : set_(set), editorNumber_(editorNumber), document_(std::move(document)) {
    // Attaching makes the document's line changes reach this editor.
    document_->attach(*this);
}

EditorModel::~EditorModel() {
    // Queries are started only for an owned playlist, so only then are they cancelled; the
    // document is left before the set forgets this editor.
    if (ownsPlaylist()) cancelQueries();
    document_->detach(*this);
    set_.forget(*this);
}

Playlist EditorModel::playlist() const {
    return document_->playlist();
}
bool EditorModel::ownsPlaylist() const {
    return !document_->isCurrentPlaylist();
}
int32_t EditorModel::currentLine() const {
    return document_->currentLine();
}
int32_t EditorModel::lineCount() const {
    return document_->lineCount();
}
bool EditorModel::modified() const {
    return document_->modified();
}
std::string EditorModel::rowCaption(int32_t line) const {
    return document_->rowCaption(line);
}
std::string EditorModel::title() const {
    return document_->title();
}

// ---- Selection ----------------------------------------------------------------------

bool EditorModel::isSelected(int32_t line) const {
    // binary_search depends on selection_ being sorted and distinct, which setSelection keeps.
    return std::binary_search(selection_.begin(), selection_.end(), line);
}

void EditorModel::setSelection(std::vector<int32_t> lines, int32_t focus) {
    const int32_t count = lineCount();
    // With 5 lines, {4, -1, 2, 4, 9} becomes {2, 4}; a focus outside 0..4 becomes -1.
    std::erase_if(lines, [count](int32_t line) { return line < 0 || line >= count; });
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    selection_ = std::move(lines);
    focus_ = focus >= 0 && focus < count ? focus : -1;
}

void EditorModel::selectOnly(int32_t line) {
    if (line >= 0 && line < lineCount()) {
        selection_.assign(1, line);
        focus_ = line;
    } else {
        selection_.clear();
        focus_ = -1;
    }
    notifySelection();
}

std::vector<std::string> EditorModel::selectedNames() const {
    std::vector<std::string> names;
    for (int32_t line : selection_) {
        const char* name = plGetName(playlist(), line);
        // Lines whose name is null or empty, such as groups, are left out.
        if (name && *name) names.emplace_back(name);
    }
    return names;
}

void EditorModel::notifySelection() {
    if (observer_) observer_->selectionChanged();
}

void EditorModel::clampSelection() {
    // Normalizes the selection again against the current line count, without an observer call.
    setSelection(std::move(selection_), focus_);
}

void EditorModel::linesInsertedElsewhere(int32_t first, int32_t count) {
    for (int32_t& line : selection_)
        if (line >= first) line += count;
    if (focus_ >= first) focus_ += count;
    // The drop mark's row may no longer be the same line, so the mark is cleared.
    dropMark_ = {};
}

void EditorModel::linesRemovedElsewhere(int32_t first, int32_t count) {
    const int32_t end = first + count;
    std::erase_if(selection_, [first, end](int32_t line) { return line >= first && line < end; });
    for (int32_t& line : selection_)
        if (line >= end) line -= count;
    if (focus_ >= end)
        focus_ -= count;
    else if (focus_ >= first)
        focus_ = -1;
    dropMark_ = {};
    notifySelection();
}

// ---- Editing -----------------------------------------------------------------------------

EditorModel::Placement EditorModel::insertPlacement() const {
    const Playlist pl = playlist();
    const int32_t selected = firstSelected();
    if (selected < 0) return {plGetCount(pl), 1};  // the last children of line 0
    // A selected branch takes the inserts as its first children, one level deeper.
    if (isBranch(pl, selected)) return {selected + 1, levelOf(pl, selected) + 1};
    // A selected file line has the inserts go before it, at its own level.
    return {selected, levelOf(pl, selected)};
}

void EditorModel::ensureRootLine() {
    if (lineCount() > 0) return;
    set_.addRootLine(playlist(), "");
    document_->linesInserted(0, 1);
}

void EditorModel::afterInsert(int32_t first, int32_t count, bool selectAll) {
    document_->linesInserted(first, count);
    currentFollowsInsert(set_.host(), *document_, first, count);
    // Every editor of the document gets the same new selection in place of its own: the whole
    // block, or its first line alone when selectAll is false.
    for (EditorModel* editor : document_->editors()) {
        editor->selection_.clear();
        for (int32_t line = first; line < first + (selectAll ? count : 1); ++line)
            editor->selection_.push_back(line);
        editor->focus_ = first;
        editor->notifySelection();
    }
    // Only this editor scrolls.
    if (observer_) observer_->scrollTo(first, false);
    document_->setModified(true);
}

void EditorModel::finishEdit(EditorDocument& document) {
    // For an owned playlist, only the first attached editor starts queries, so one set of queries
    // runs per document.
    if (document.isCurrentPlaylist())
        set_.host().refreshCurrentPlaylist();
    else if (!document.editors().empty())
        document.editors().front()->startQueries();
}

int32_t EditorModel::insertPaths(const std::vector<std::string>& paths) {
    ensureRootLine();
    const Placement placement = insertPlacement();
    const Playlist pl = playlist();
    // The paths go in one after the other, in the order given, all at the
    // placement's level.
    int32_t position = placement.index;
    for (const std::string& path : paths) {
        // Empty paths, and paths longer than the engine's 259-byte names, are skipped.
        if (path.empty() || path.size() > kMaxNameBytes) continue;
        const int32_t before = plGetCount(pl);
        plInsFile(pl, position, path.c_str(), 0, placement.level);
        // The position advances by however many lines plInsFile added, so the next path goes after
        // all of them and the order given is kept.
        position += plGetCount(pl) - before;
    }
    const int32_t added = position - placement.index;
    // When nothing was added, nothing is notified and `modified` stays as it was.
    if (added <= 0) return 0;
    afterInsert(placement.index, added, false);
    document_->recalculateTotals();
    finishEdit(*document_);
    return added;
}

void EditorModel::newGroup(const std::string& description) {
    ensureRootLine();
    const Placement placement = insertPlacement();
    PlLine line{};
    line.flags = kGroupLineFlags;
    line.level = placement.level;
    // The group line has empty name and info; only the description is set.
    plInsLine(playlist(), placement.index, &line, "", description.c_str(), "");
    afterInsert(placement.index, 1, false);
    document_->recalculateTotals();
    finishEdit(*document_);
}

void EditorModel::deleteSelected() {
    if (selection_.empty()) return;
    const Playlist pl = playlist();
    // A copy is iterated, so changes to selection_ during the removals do not disturb the loop.
    const std::vector<int32_t> selected = selection_;
    int32_t removed = 0;
    int32_t coveredUntil = 0;  // selected lines before this lie in a removed sub-tree
    for (const int32_t original : selected) {
        if (original == 0 || original < coveredUntil) continue;
        const int32_t line = original - removed;
        const int32_t length = plGetBranch(pl, line);
        if (length <= 0) continue;
        coveredUntil = original + length;
        plDelRange(pl, line, length);
        document_->linesRemoved(line, length);
        currentFollowsRemoval(set_.host(), *document_, line, length);
        removed += length;
    }
    if (removed == 0) return;
    // Selects the line now at the first selected position, or the last line when that lies past
    // the end.
    selectOnly(std::min(selected.front(), lineCount() - 1));
    if (observer_ && focus_ >= 0) observer_->scrollTo(focus_, false);
    document_->setModified(true);
    document_->recalculateTotals();
    if (document_->isCurrentPlaylist()) set_.host().refreshCurrentPlaylist();
}

bool EditorModel::setDescription(int32_t line, const std::string& text) {
    if (line < 0 || line >= lineCount()) return false;
    const char* name = plGetName(playlist(), line);
    // A named line's description belongs to the file, so this playlist is neither edited nor
    // marked modified here.
    if (name && *name) {
        // The file's own description: every playlist learns it through the
        // information answer setDesc queues.
        setDesc(name, text.c_str());
        return true;
    }
    plSetDesc(playlist(), line, text.c_str());
    document_->lineChanged(line);
    document_->setModified(true);
    return true;
}

// ---- Dropping ------------------------------------------------------------------------------

DropPosition EditorModel::dropPosition(int32_t rowUnderPointer, bool upperHalf, int32_t x) const {
    const Playlist pl = playlist();
    const int32_t count = plGetCount(pl);
    if (count <= 0) return {};
    int32_t row = rowUnderPointer;
    if (row < 0 || row >= count)
        row = count - 1;
    else if (upperHalf && row > 0)
        --row;
    // Each 10 pixels beyond 4 is one level: x = 37 gives level 3, and x below 4 gives level 0.
    int32_t level = x < 4 ? 0 : (x - 4) / 10;
    level = std::min(level, levelOf(pl, row) + (isBranch(pl, row) ? 1 : 0));
    if (row + 1 < count) level = std::max(level, levelOf(pl, row + 1));
    return {row, std::max(level, 1)};
}

std::vector<std::pair<int32_t, int32_t>> EditorModel::takenBranches() const {
    std::vector<std::pair<int32_t, int32_t>> branches;
    const Playlist pl = playlist();
    int32_t coveredUntil = 0;
    for (const int32_t line : selection_) {
        // A line inside an earlier taken sub-tree travels with it; this relies on the sorted
        // selection.
        if (line < coveredUntil) continue;
        const int32_t length = plGetBranch(pl, line);
        if (length <= 0) continue;
        branches.emplace_back(line, length);
        coveredUntil = line + length;
    }
    return branches;
}

bool EditorModel::canDropLines(const EditorModel& source, int32_t row) const {
    if (row < 0 || row >= lineCount()) return false;
    const auto branches = source.takenBranches();
    if (branches.empty()) return false;
    if (source.playlist() != playlist()) return true;
    // In one playlist, the row may not be any line of a taken sub-tree, its first line included.
    return std::none_of(branches.begin(), branches.end(), [row](const auto& branch) {
        return row >= branch.first && row < branch.first + branch.second;
    });
}

int32_t EditorModel::dropLines(EditorModel& source, DropPosition at, bool move) {
    if (!canDropLines(source, at.row)) return 0;
    const Playlist target = playlist();
    const Playlist from = source.playlist();
    const auto branches = source.takenBranches();
    // Line 0 takes every other line with it and is never removed: a drag
    // holding it copies.
    const bool removeFromSource = move && branches.front().first != 0;

    // The target row is marked before any source lines are taken out, because a move within one
    // playlist shifts its index; plFindMark finds it again afterwards.
    plMarkLine(target, at.row, kDropMark);
    PlaylistPtr taken(createPlaylist(0));
    // The branches are copied into a scratch playlist before the source loses them.
    for (const auto& [line, length] : branches) plAddBranch(taken.get(), from, line, 0);
    // Copies carry the records' marks; the target's marks stay its own.
    plDelMarks(taken.get());
    EditorDocument& sourceDocument = source.document();
    if (removeFromSource) {
        // Removing from the last branch back keeps the earlier branches' indices valid.
        for (auto branch = branches.rbegin(); branch != branches.rend(); ++branch) {
            plDelRange(from, branch->first, branch->second);
            sourceDocument.linesRemoved(branch->first, branch->second);
            currentFollowsRemoval(set_.host(), sourceDocument, branch->first, branch->second);
        }
        // When the source is the target document, `modified` and the totals follow from
        // afterInsert and the recalculation below.
        if (&sourceDocument != document_.get()) {
            sourceDocument.setModified(true);
            sourceDocument.recalculateTotals();
        }
    }
    const int32_t marked = plFindMark(target, kDropMark);
    if (marked < 0) return 0;  // the guard above keeps the mark; never insert blind
    plMarkLine(target, marked, 0);

    const int32_t first = marked + 1;
    const int32_t count = plGetCount(taken.get());
    plInsert(target, first, taken.get(), std::max(at.level, 1));
    afterInsert(first, count, true);
    document_->recalculateTotals();
    finishEdit(*document_);
    // finishEdit refreshes only the target; a different source that is the current playlist needs
    // its own refresh.
    if (removeFromSource && &sourceDocument != document_.get() &&
        sourceDocument.isCurrentPlaylist())
        set_.host().refreshCurrentPlaylist();
    return count;
}

int32_t EditorModel::dropPaths(const std::vector<std::string>& paths, DropPosition at) {
    if (at.row < 0 || at.row >= lineCount()) return 0;
    PlaylistPtr added(createPlaylist(0));
    for (const std::string& path : paths)
        if (!path.empty() && path.size() <= kMaxNameBytes) plAddFile(added.get(), path.c_str(), 0);
    // Only the lines actually added count, so a list of only skipped paths inserts nothing.
    const int32_t count = plGetCount(added.get());
    if (count == 0) return 0;
    const int32_t first = at.row + 1;
    plInsert(playlist(), first, added.get(), std::max(at.level, 1));
    afterInsert(first, count, true);
    document_->recalculateTotals();
    finishEdit(*document_);
    return count;
}

// ---- Quick search ----------------------------------------------------------------------------

int32_t EditorModel::find(std::string_view text, Direction direction) {
    // An empty text finds nothing and leaves the selection as it is.
    if (text.empty()) return -1;
    const std::string needle = lowerCase(text);
    const int32_t count = lineCount();
    const int32_t selected = firstSelected();
    const auto matches = [&](int32_t line) {
        return lowerCase(rowCaption(line)).find(needle) != std::string::npos;
    };
    int32_t found = -1;
    if (direction == Direction::Up) {
        for (int32_t line = (selected < 0 ? count : selected) - 1; line >= 0; --line)
            if (matches(line)) {
                found = line;
                break;
            }
    } else {
        const int32_t start = direction == Direction::Down && selected >= 0 ? selected + 1 : 1;
        for (int32_t line = start; line < count; ++line)
            if (matches(line)) {
                found = line;
                break;
            }
    }
    if (found < 0) return -1;
    selectOnly(found);
    if (observer_) observer_->scrollTo(found, true);
    return found;
}

bool EditorModel::findCurrent() {
    const int32_t line = currentLine();
    // A current line of -1, or one past the end, finds nothing.
    if (line < 0 || line >= lineCount()) return false;
    selectOnly(line);
    if (observer_) observer_->scrollTo(line, true);
    return true;
}

// ---- Playing and the current playlist ---------------------------------------------------------

void EditorModel::play() {
    CurrentPlaylistHost& host = set_.host();
    if (ownsPlaylist()) {
        // The other editors on the current playlist detach before its contents are replaced. This
        // editor's queries end, its playlist is copied in, and it adopts the current document with
        // its own `modified` flag.
        set_.detachAll();
        cancelQueries();
        const bool wasModified = modified();
        plCopy(host.currentPlaylist(), playlist());
        std::shared_ptr<EditorDocument> current = set_.currentDocumentShared();
        current->setModified(wasModified);
        replaceDocument(std::move(current));
        host.refreshCurrentPlaylist();
    }
    // No row selected: from the top (the sequencer passes line 0 on to the
    // first file).
    host.playLine(std::max(firstSelected(), 0));
}

bool EditorModel::isFileLine(int32_t line) const {
    // The range is checked before plGetRec is reached.
    const PlLine* record = line >= 0 && line < lineCount() ? plGetRec(playlist(), line) : nullptr;
    return record && !(record->flags & flBranch);
}

bool EditorModel::playLine(int32_t line) {
    if (!isFileLine(line)) return false;
    selectOnly(line);
    play();
    return true;
}

void EditorModel::markSaved(const std::string& path) {
    // A path longer than an engine name is ignored, and so is a save of an empty playlist.
    if (lineCount() == 0 || path.empty() || path.size() > kMaxNameBytes) return;
    plSetName(playlist(), 0, path.c_str());
    document_->nameChanged(0);
    queryInfo(path.c_str(), 0, 0, 0);
    // The flag lives in the document, so every editor of the playlist sees it cleared.
    document_->setModified(false);
}

void EditorModel::detach() {
    if (ownsPlaylist()) return;
    // The copy becomes a new document with the same `modified` flag, and its queries start at
    // once.
    PlaylistPtr copy(createPlaylist(0));
    plCopy(copy.get(), playlist());
    auto own = std::make_shared<EditorDocument>(std::move(copy));
    own->setModified(modified());
    replaceDocument(std::move(own));
    startQueries();
}

void EditorModel::replaceDocument(std::shared_ptr<EditorDocument> document) {
    // This editor leaves the old document before joining the new one. The selection is clamped to
    // the new line count, and the drop mark is cleared.
    document_->detach(*this);
    document_ = std::move(document);
    document_->attach(*this);
    clampSelection();
    dropMark_ = {};
    if (observer_) observer_->documentReplaced();
}

// ---- Information queries ----------------------------------------------------------------------

void EditorModel::startQueries() {
    if (ownsPlaylist()) queryPlaylistInfo(playlist(), queryTarget_, queryTag());
}

void EditorModel::cancelQueries() {
    cancelQueryInfo(queryTag());
}

void EditorModel::applyAnswer(const fileInfoRec& answer) {
    // The current playlist takes its answers through the main window.
    if (!ownsPlaylist()) return;
    const std::string name = fieldText(answer.fileName);
    // An empty file name ends a batch. The totals are recomputed for this editor's own batch, or
    // for another's when answers changed a size or time meanwhile.
    if (name.empty()) {
        if (answer.playlist == queryTag() || totalsStale_) {
            totalsStale_ = false;
            document_->recalculateTotals();
        }
        return;
    }
    const int32_t count = lineCount();
    // The fast path: a tagged answer whose line still holds that file name.
    if (answer.playlist == queryTag() && answer.index >= 0 && answer.index < count &&
        equalsNoCase(plGetName(playlist(), answer.index), name)) {
        applyToLine(answer.index, answer);
        return;
    }
    // Untagged, another's, or a line that moved since the query: by name.
    const std::vector<int32_t> lines = document_->linesNamed(name);
    for (const int32_t line : lines) applyToLine(line, answer);
}

void EditorModel::applyToLine(int32_t line, const fileInfoRec& answer) {
    const Playlist pl = playlist();
    const std::string description = fieldText(answer.desc);
    const std::string information = fieldText(answer.info);
    // Empty answer fields leave the line's existing texts.
    if (!description.empty()) plSetDesc(pl, line, description.c_str());
    if (!information.empty()) plSetInfo(pl, line, information.c_str());
    // Taken after the texts: setting a text may move the record.
    PlLine* record = plGetRec(pl, line);
    // Only a positive value that differs is stored; totalsStale_ waits for the next batch end to
    // recompute the totals.
    if (answer.sizeKB > 0 && record->sizeKB != answer.sizeKB) {
        record->sizeKB = answer.sizeKB;
        totalsStale_ = true;
    }
    if (answer.time > 0 && record->time != answer.time) {
        record->time = answer.time;
        totalsStale_ = true;
    }
    // The document hears of the line even when nothing in it changed.
    document_->lineChanged(line);
}

}  // namespace sv::app
