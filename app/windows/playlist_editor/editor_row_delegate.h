// Paints the cells of a playlist editor's list: the selected row in the
// highlight colours, the current file's row in dark red (80, 0, 0) and bold,
// column 0 with the line's icon indented 10 pixels per level, every text
// from 4 pixels after the column's left edge to 2 pixels before its right
// edge, vertically centred, cut with an ellipsis. Rows are one fixed height.
#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace sv::app {

inline constexpr int kEditorLevelIndent = 10;
inline constexpr int kEditorTextLeft = 4;
inline constexpr int kEditorTextRight = 2;
inline const QColor kEditorCurrentRowColor{80, 0, 0};

class EditorRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit EditorRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where column 0's text starts for a line of `level`, from the column's
    // left edge: after the indent and the icon.
    static int captionOffset(int level);
    // The row height for `font`: the icon or 1.4 lines of text, whichever is
    // higher.
    static int rowHeight(const QFont& font);
};

}  // namespace sv::app
