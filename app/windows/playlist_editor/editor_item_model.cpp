/*
 * Adapts an EditorDocument to QAbstractTableModel, with one shared model per document looked up
 * through a weak map. The model observes the document and turns each call into begin/end brackets
 * or dataChanged. rows_ is the count Qt has been told, changed only inside those brackets. A call
 * that does not fit rows_ falls back to allRowsChanged, which resets to the document's rowCount.
 * data reads the playlist directly for each role.
 */
#include "app/windows/playlist_editor/editor_item_model.h"

#include <map>

#include "app/core/localize.h"
#include "app/menus/item_icons.h"
#include "app/windows/playlist_editor/editor_columns.h"
#include "app/windows/playlist_editor/editor_icons.h"
#include "app/windows/playlist_editor/editor_row_roles.h"

namespace sv::app {

namespace {

// The model of each document that has one; an entry lives as long as some
// editor window holds the model.
std::map<const EditorDocument*, std::weak_ptr<EditorItemModel>>& modelsByDocument() {
    static std::map<const EditorDocument*, std::weak_ptr<EditorItemModel>> models;
    return models;
}

}  // namespace

std::shared_ptr<EditorItemModel> EditorItemModel::of(
    const std::shared_ptr<EditorDocument>& document) {
    auto& models = modelsByDocument();
    if (auto found = models.find(document.get()); found != models.end()) {
        // An expired entry falls through, and a new model takes its place.
        if (auto model = found->second.lock()) return model;
    }
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<EditorItemModel> model(new EditorItemModel(document));
    models[document.get()] = model;
    return model;
}

EditorItemModel::EditorItemModel(std::shared_ptr<EditorDocument> document)
    : document_(std::move(document)), rows_(document_->rowCount()) {
    document_->addObserver(*this);
}

EditorItemModel::~EditorItemModel() {
    document_->removeObserver(*this);
    auto& models = modelsByDocument();
    // When of() has already stored a newer live model here, its entry is not expired and stays.
    if (auto found = models.find(document_.get()); found != models.end() && found->second.expired())
        models.erase(found);
}

int EditorItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int EditorItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kEditorColumnCount;
}

QVariant EditorItemModel::data(const QModelIndex& index, int role) const {
    const int32_t line = index.row();
    // A row the views still show may already be gone from the playlist.
    if (!index.isValid() || line >= rows_ || line >= document_->lineCount()) return {};
    const Playlist playlist = document_->playlist();
    switch (role) {
        case Qt::DisplayRole:
            // Column 0 uses the document's caption, which skips fastDesc for an empty name.
            if (index.column() == 0) return QString::fromStdString(document_->rowCaption(line));
            return QString::fromStdString(editorColumnText(playlist, line, index.column()));
        case kLevelRole:
            return plGetRec(playlist, line)->level;
        case kIconRole:
            return editorIconFor(line, plGetRec(playlist, line)->flags,
                                 document_->isCurrentPlaylist());
        case kOverlayRole:
            return itemOverlayFor(plGetRec(playlist, line)->flags, false);
        case kCurrentRowRole:
            return line == document_->currentLine();
        default:
            return {};
    }
}

QVariant EditorItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kEditorColumnCount)
        return {};
    return QString::fromStdString(localize(kEditorColumns[size_t(section)].keyedTitle));
}

Qt::ItemFlags EditorItemModel::flags(const QModelIndex& index) const {
    // The root index accepts drops, so a drop below the last row is allowed.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void EditorItemModel::rowsInserted(int32_t first, int32_t count) {
    // first may equal rows_, which appends: with 4 rows, rowsInserted(4, 2) adds rows 4 and 5.
    if (count <= 0 || first < 0 || first > rows_) return allRowsChanged();
    beginInsertRows({}, first, first + count - 1);
    rows_ += count;
    endInsertRows();
}

void EditorItemModel::rowsRemoved(int32_t first, int32_t count) {
    // With 10 rows, rowsRemoved(8, 3) would reach row 10, so it resets instead.
    if (count <= 0 || first < 0 || first + count > rows_) return allRowsChanged();
    beginRemoveRows({}, first, first + count - 1);
    rows_ -= count;
    endRemoveRows();
}

void EditorItemModel::rowChanged(int32_t line) {
    rowsChanged(line, line);
}

void EditorItemModel::allRowsChanged() {
    if (rows_ != document_->rowCount()) {
        // Out of step: the views start again from the document's count.
        beginResetModel();
        rows_ = document_->rowCount();
        endResetModel();
        return;
    }
    rowsChanged(0, rows_ - 1);
}

void EditorItemModel::totalsChanged() {
    // The views repaint only what they show, so every row may be named.
    rowsChanged(0, rows_ - 1);
}

void EditorItemModel::modifiedChanged(bool modified) {
    emit modifiedFlagChanged(modified);
}

void EditorItemModel::currentLineChanged(int32_t oldLine, int32_t newLine) {
    // rowsChanged clamps, so an old or new line of -1 emits nothing.
    rowsChanged(oldLine, oldLine);
    rowsChanged(newLine, newLine);
    emit currentRowMoved(oldLine, newLine);
}

void EditorItemModel::titleChanged() {
    emit titleTextChanged();
}

void EditorItemModel::rowsChanged(int first, int last) {
    first = std::max(first, 0);
    // With no rows, last becomes -1 and nothing is emitted.
    last = std::min(last, rows_ - 1);
    if (first > last) return;
    emit dataChanged(index(first, 0), index(last, kEditorColumnCount - 1));
}

}  // namespace sv::app
