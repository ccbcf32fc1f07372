/*
 * Paints playlist editor cells and gives every row one height. paint fills the cell, picks bold
 * and the pen from the selection and the current-row role, and draws column 0's icon indented by
 * the level role. It then draws the elided display text in the space left. captionOffset and
 * rowHeight are static, so other code can use the same geometry.
 */
#include "app/windows/playlist_editor/editor_row_delegate.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/windows/playlist_editor/editor_icons.h"
#include "app/windows/playlist_editor/editor_row_roles.h"

namespace sv::app {

EditorRowDelegate::EditorRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int EditorRowDelegate::captionOffset(int level) {
    // A negative level counts as 0; level 2 with a 16-pixel-wide icon gives 2 * 10 + 16 + 4 = 40.
    return std::max(level, 0) * kEditorLevelIndent + editorIcons().size().width() + kEditorTextLeft;
}

int EditorRowDelegate::rowHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    // A 16-pixel icon and a 13-pixel font give max(18, lround(18.2)) = 18, so the centred icon
    // keeps a pixel above and below.
    return std::max(editorIcons().size().height() + 2, int(std::lround(1.4 * metrics.height())));
}

QSize EditorRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // Only the height comes from here, so rows never differ by content.
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight(option.font)};
}

void EditorRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool current = index.data(kCurrentRowRole).toBool();
    const QPalette& palette = option.palette;
    // The save/restore pair keeps the font, pen and clip set below from reaching the view's next
    // cell.
    painter->save();
    painter->fillRect(cell, palette.color(selected ? QPalette::Highlight : QPalette::Base));

    QFont font = option.font;
    if (current) font.setBold(true);
    painter->setFont(font);
    // The current row keeps its dark red on the plain background; selected,
    // it takes the highlight text so it stays readable.
    painter->setPen(selected  ? palette.color(QPalette::HighlightedText)
                    : current ? kEditorCurrentRowColor
                              : palette.color(QPalette::Text));

    int textLeft = cell.left() + kEditorTextLeft;
    if (index.column() == 0) {
        const int level = std::max(index.data(kLevelRole).toInt(), 0);
        const controls::TImageList& icons = editorIcons();
        const QSize iconSize = icons.size();
        const QPoint iconAt(cell.left() + level * kEditorLevelIndent,
                            cell.top() + (cell.height() - iconSize.height()) / 2);
        // A deep indent cannot draw the icon into the next column.
        painter->setClipRect(cell);
        icons.draw(*painter, iconAt, index.data(kIconRole).toInt(),
                   index.data(kOverlayRole).toBool());
        textLeft = cell.left() + captionOffset(level);
    }

    const QRect textRect(QPoint(textLeft, cell.top()),
                         QPoint(cell.right() - kEditorTextRight, cell.bottom()));
    // A column narrower than both margins gives an empty or inverted rect, and no text is drawn.
    if (textRect.width() > 0) {
        const QFontMetrics metrics(font);
        const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                Qt::ElideRight, textRect.width());
        // This replaces the cell clip, so the text stops at the right margin.
        painter->setClipRect(textRect);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}

}  // namespace sv::app
