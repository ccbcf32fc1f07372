/*
 * Makes editor models and keeps the numbers and documents they share. Each open call builds or
 * reuses an EditorDocument and hands it to make. make takes the lowest free number and records the
 * model; forget undoes both. The current playlist's document is held through a weak pointer, used
 * only while its playlist is still the host's current one. The sequencer callbacks forward to that
 * document.
 */
#include "app/windows/playlist_editor/editor_set.h"

#include <algorithm>
#include <iterator>

#include "app/core/information_queries.h"
#include "app/core/localize.h"
#include "app/windows/playlist_editor/editor_document.h"
#include "app/windows/playlist_editor/editor_host.h"
#include "app/windows/playlist_editor/editor_model.h"

namespace sv::app {

namespace {

// An editor's query tag must not be one the main window honours as its own.
bool tagIsTaken(int32_t number) {
    // Editor numbers map to query tags by a fixed offset; a number whose tag equals one of the
    // main window's own is never handed out.
    const int32_t tag = number - kEditorQueryTagBase;
    return tag == kCurrentPlaylistQueryTag || tag == kFavoritesQueryTag;
}

}  // namespace

EditorSet::EditorSet(CurrentPlaylistHost& host) : host_(host) {}

EditorSet::~EditorSet() = default;

void EditorSet::addRootLine(Playlist pl, const std::string& name) {
    PlLine root{};
    root.flags = kRootLineFlags;
    const std::string description = name.empty() ? localize("NewPl###<New playlist>") : "";
    // The line is inserted at index 0; an empty name gets the localized new-playlist text as its
    // description.
    plInsLine(pl, 0, &root, name.c_str(), description.c_str(), "");
}

int32_t EditorSet::takeNumber() {
    // The set is ordered, so the lowest freed number goes first: with {1, 3} freed, 1 is returned.
    if (!freedNumbers_.empty()) {
        const int32_t number = *freedNumbers_.begin();
        freedNumbers_.erase(freedNumbers_.begin());
        return number;
    }
    while (tagIsTaken(nextNumber_)) ++nextNumber_;
    return nextNumber_++;
}

void EditorSet::releaseNumber(int32_t number) {
    freedNumbers_.insert(number);
    // Freed numbers at the top go back to the unused range.
    while (!freedNumbers_.empty() && *freedNumbers_.rbegin() == nextNumber_ - 1) {
        freedNumbers_.erase(std::prev(freedNumbers_.end()));
        --nextNumber_;
        while (nextNumber_ > 0 && tagIsTaken(nextNumber_ - 1)) --nextNumber_;
    }
}

std::unique_ptr<EditorModel> EditorSet::make(std::shared_ptr<EditorDocument> document) {
    auto editor = std::make_unique<EditorModel>(*this, takeNumber(), std::move(document));
    // The set keeps only a raw pointer; the returned unique_ptr owns the model, and forget()
    // removes the pointer.
    editors_.push_back(editor.get());
    return editor;
}

void EditorSet::forget(EditorModel& editor) {
    std::erase(editors_, &editor);
    releaseNumber(editor.editorNumber());
}

std::unique_ptr<EditorModel> EditorSet::openNew() {
    PlaylistPtr pl(createPlaylist(0));
    addRootLine(pl.get(), "");
    return make(std::make_shared<EditorDocument>(std::move(pl)));
}

std::unique_ptr<EditorModel> EditorSet::openPath(std::string_view path) {
    PlaylistPtr pl(createPlaylist(0));
    const std::string name(path);
    if (!name.empty()) plAddFile(pl.get(), name.c_str(), 0);
    if (plGetCount(pl.get()) == 0) {
        // Nothing was added (an empty folder, an empty or missing playlist):
        // line 0 still names the path, so a save writes there.
        addRootLine(pl.get(), name);
    } else {
        // Whatever line the path added first becomes the playlist's own top-level root line.
        PlLine* root = plGetRec(pl.get(), 0);
        root->flags = kRootLineFlags;
        root->level = 0;
    }
    return make(std::make_shared<EditorDocument>(std::move(pl)));
}

std::unique_ptr<EditorModel> EditorSet::openCurrent() {
    return make(currentDocumentShared());
}

std::unique_ptr<EditorModel> EditorSet::openOwned(PlaylistPtr playlist) {
    if (!playlist || plGetCount(playlist.get()) == 0) return nullptr;
    const PlLine* root = plGetRec(playlist.get(), 0);
    if (root->level != 0 || !(root->flags & flBranch)) return nullptr;
    return make(std::make_shared<EditorDocument>(std::move(playlist)));
}

EditorModel* EditorSet::byNumber(int32_t number) const {
    const auto found = std::find_if(editors_.begin(), editors_.end(), [number](EditorModel* e) {
        return e->editorNumber() == number;
    });
    return found == editors_.end() ? nullptr : *found;
}

EditorDocument* EditorSet::currentDocument() const {
    const std::shared_ptr<EditorDocument> document = currentDocument_.lock();
    // Null once every editor of the document has gone, or once the host's current playlist is a
    // different one.
    if (!document || document->editors().empty() || document->playlist() != host_.currentPlaylist())
        return nullptr;
    return document.get();
}

std::shared_ptr<EditorDocument> EditorSet::currentDocumentShared() {
    if (currentDocument()) return currentDocument_.lock();
    // The new document is held only weakly here, so it ends with its last editor.
    auto document = std::make_shared<EditorDocument>(host_.currentPlaylist(), host_.currentLine());
    currentDocument_ = document;
    return document;
}

void EditorSet::currentLineChanged(int32_t line, int32_t /*group*/) {
    if (EditorDocument* document = currentDocument()) document->setCurrentLine(line);
}

void EditorSet::detachAll() {
    // The loop runs over a copy, so any change detach() makes to editors_ cannot disturb it.
    const std::vector<EditorModel*> editors = editors_;
    // Editors that own their playlist do not depend on the current one.
    for (EditorModel* editor : editors)
        if (!editor->ownsPlaylist()) editor->detach();
    currentDocument_.reset();
}

void EditorSet::resynchronise() {
    if (EditorDocument* document = currentDocument()) {
        document->resynchronise();
        // After the resynchronise, the current line is set again from the host.
        document->setCurrentLine(host_.currentLine());
    }
}

void EditorSet::lineChanged(int32_t line) {
    if (EditorDocument* document = currentDocument()) document->lineChanged(line);
}

void EditorSet::totalsChanged() {
    if (EditorDocument* document = currentDocument()) document->totalsRecalculated();
}

}  // namespace sv::app
