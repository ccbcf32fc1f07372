// The Qt item model of one playlist as its editors show it: a flat table of
// one row per line and the nine columns, shared by every editor window on
// the playlist (each keeps its own selection model). It follows the
// document's change calls, which come after the lines changed, so it keeps
// its own row count and answers for lines it has not been told of yet with
// nothing. GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "app/windows/playlist_editor/editor_document.h"

namespace sv::app {

class EditorItemModel : public QAbstractTableModel, private DocumentObserver {
    Q_OBJECT
  public:
    // The model of `document`: the one its other editors use, else a new one.
    static std::shared_ptr<EditorItemModel> of(const std::shared_ptr<EditorDocument>& document);
    ~EditorItemModel() override;

    EditorDocument& document() const { return *document_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  signals:
    void titleTextChanged();
    void modifiedFlagChanged(bool modified);
    void currentRowMoved(int oldLine, int newLine);

  private:
    explicit EditorItemModel(std::shared_ptr<EditorDocument> document);

    void rowsInserted(int32_t first, int32_t count) override;
    void rowsRemoved(int32_t first, int32_t count) override;
    void rowChanged(int32_t line) override;
    void allRowsChanged() override;
    void totalsChanged() override;
    void modifiedChanged(bool modified) override;
    void currentLineChanged(int32_t oldLine, int32_t newLine) override;
    void titleChanged() override;

    void rowsChanged(int first, int last);

    std::shared_ptr<EditorDocument> document_;
    int rows_ = 0;
};

}  // namespace sv::app
