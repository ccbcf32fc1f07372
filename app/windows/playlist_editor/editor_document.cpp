/*
 * Holds one playlist's shared editor state and passes on each change. The attached EditorModels
 * hear it first through their *Elsewhere calls, then the observers through tell. The change calls
 * move rowCount_ forward, and resynchronise brings it back in line with the real line count, so
 * observers hear counts that agree with what they were told before. The name index maps
 * lower-cased names to lines; it is rebuilt lazily and cleared by every call that can add, remove
 * or rename lines.
 */
#include "app/windows/playlist_editor/editor_document.h"

#include <algorithm>
#include <cstring>

#include "app/windows/playlist_editor/editor_model.h"
#include "platform/text.h"

namespace sv::app {

// owned_ is declared before playlist_, so it is already set when owned_.get() runs.
EditorDocument::EditorDocument(PlaylistPtr owned)
    : owned_(std::move(owned)), playlist_(owned_.get()), rowCount_(plGetCount(playlist_)) {}

EditorDocument::EditorDocument(Playlist current, int32_t currentLine)
    : playlist_(current), currentLine_(currentLine), rowCount_(plGetCount(current)) {}

template <typename Call>
void EditorDocument::tell(Call call) {
    // An observer may go away while told (a window closing on a change):
    // walk a copy.
    const std::vector<DocumentObserver*> observers = observers_;
    // The membership check skips an observer removed by an earlier call in the same walk; an
    // observer added during the walk does not hear this change.
    for (DocumentObserver* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            call(*observer);
}

void EditorDocument::setModified(bool modified) {
    // Observers hear only a real flip, never a repeat of the same value.
    if (modified_ == modified) return;
    modified_ = modified;
    tell([modified](DocumentObserver& o) { o.modifiedChanged(modified); });
}

void EditorDocument::setCurrentLine(int32_t line) {
    if (owned_) line = -1;
    if (line < -1 || line >= lineCount()) line = -1;
    if (currentLine_ == line) return;
    const int32_t old = currentLine_;
    currentLine_ = line;
    tell([old, line](DocumentObserver& o) { o.currentLineChanged(old, line); });
}

void EditorDocument::attach(EditorModel& editor) {
    // Attaching twice keeps a single entry.
    if (std::find(editors_.begin(), editors_.end(), &editor) == editors_.end())
        editors_.push_back(&editor);
}

void EditorDocument::detach(EditorModel& editor) {
    std::erase(editors_, &editor);
}

void EditorDocument::addObserver(DocumentObserver& observer) {
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void EditorDocument::removeObserver(DocumentObserver& observer) {
    std::erase(observers_, &observer);
}

std::string EditorDocument::rowCaption(int32_t line) const {
    if (line < 0 || line >= lineCount()) return {};
    const char* description = plGetDesc(playlist_, line);
    if (description && *description) return description;
    const char* name = plGetName(playlist_, line);
    if (!name || !*name) return {};
    char quick[SV_DESC_SIZE] = {};
    fastDesc(name, quick);
    // The length is capped at the buffer size.
    return std::string(quick, strnlen(quick, sizeof quick));
}

void EditorDocument::linesInserted(int32_t first, int32_t count) {
    if (count <= 0) return;
    nameIndexValid_ = false;
    rowCount_ += count;
    for (EditorModel* editor : editors_) editor->linesInsertedElsewhere(first, count);
    tell([first, count](DocumentObserver& o) { o.rowsInserted(first, count); });
    if (first == 0) tell([](DocumentObserver& o) { o.titleChanged(); });
}

void EditorDocument::linesRemoved(int32_t first, int32_t count) {
    if (count <= 0) return;
    nameIndexValid_ = false;
    rowCount_ -= count;
    for (EditorModel* editor : editors_) editor->linesRemovedElsewhere(first, count);
    tell([first, count](DocumentObserver& o) { o.rowsRemoved(first, count); });
    if (first == 0) tell([](DocumentObserver& o) { o.titleChanged(); });
}

void EditorDocument::lineChanged(int32_t line) {
    // Checked against rowCount_, the count observers know, so they are never told of a row they do
    // not have.
    if (line < 0 || line >= rowCount_) return;
    tell([line](DocumentObserver& o) { o.rowChanged(line); });
    if (line == 0) tell([](DocumentObserver& o) { o.titleChanged(); });
}

void EditorDocument::nameChanged(int32_t line) {
    nameIndexValid_ = false;
    lineChanged(line);
}

void EditorDocument::recalculateTotals() {
    plCalcTimes(playlist_);
    tell([](DocumentObserver& o) { o.totalsChanged(); });
}

void EditorDocument::totalsRecalculated() {
    tell([](DocumentObserver& o) { o.totalsChanged(); });
}

void EditorDocument::resynchronise() {
    nameIndexValid_ = false;
    const int32_t count = lineCount();
    // Growth or shrinkage is taken to happen at the end. Going from 5 rows to 8 lines sends
    // rowsInserted(5, 3); going from 8 to 5 sends rowsRemoved(5, 3).
    if (count > rowCount_) {
        const int32_t first = rowCount_;
        rowCount_ = count;
        tell([first, count](DocumentObserver& o) { o.rowsInserted(first, count - first); });
    } else if (count < rowCount_) {
        const int32_t removed = rowCount_ - count;
        rowCount_ = count;
        for (EditorModel* editor : editors_) editor->linesRemovedElsewhere(count, removed);
        tell([count, removed](DocumentObserver& o) { o.rowsRemoved(count, removed); });
    }
    // Runs after rowCount_ is fixed, so setCurrentLine checks against the new count.
    if (currentLine_ >= count) setCurrentLine(-1);
    // Sent after the count is settled, so the item model's count check matches and it repaints
    // instead of resetting.
    tell([](DocumentObserver& o) { o.allRowsChanged(); });
    tell([](DocumentObserver& o) { o.titleChanged(); });
}

const std::vector<int32_t>& EditorDocument::linesNamed(const std::string& name) {
    if (!nameIndexValid_) {
        nameIndex_.clear();
        for (int32_t line = 0, count = lineCount(); line < count; ++line) {
            const char* lineName = plGetName(playlist_, line);
            // Empty names are not indexed, so looking up an empty name finds nothing.
            if (lineName && *lineName) nameIndex_[lowerCase(lineName)].push_back(line);
        }
        nameIndexValid_ = true;
    }
    // A static empty vector lets a miss return a reference too; a hit's reference lasts until the
    // next rebuild.
    static const std::vector<int32_t> none;
    const auto found = nameIndex_.find(lowerCase(name));
    return found == nameIndex_.end() ? none : found->second;
}

}  // namespace sv::app
