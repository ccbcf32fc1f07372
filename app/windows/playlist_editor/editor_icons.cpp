#include "app/windows/playlist_editor/editor_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "app/menus/item_icons.h"

namespace sv::app {

namespace {

// The playlist picture of the item icons with an amber play triangle over
// its lower right corner, in the same palette.
QPixmap currentPlaylistIcon(const QPixmap& playlist) {
    // The drawing goes onto a copy, so the item icons' own picture stays unchanged.
    QPixmap picture = playlist;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(7.5, 7.5);
    triangle.lineTo(15.5, 11.5);
    triangle.lineTo(7.5, 15.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x9C, 0x62, 0x16), 1));
    p.setBrush(QColor(0xE8, 0xA3, 0x3D));
    p.drawPath(triangle);
    return picture;
}

}  // namespace

const controls::TImageList& editorIcons() {
    static const controls::TImageList icons = [] {
        controls::TImageList list = itemIcons();
        // A blank 16x16 pixmap stands in when item icon 1 is missing.
        const QPixmap playlist = list.has(1) ? list.images[1] : QPixmap(16, 16);
        while (list.images.size() < size_t(kCurrentPlaylistIcon)) list.images.push_back(QPixmap());
        list.images.push_back(currentPlaylistIcon(playlist));
        return list;
    }();
    return icons;
}

int32_t editorIconFor(int32_t line, int32_t flags, bool currentPlaylist) {
    if (line == 0 && currentPlaylist) return kCurrentPlaylistIcon;
    return itemIconFor(flags);
}

}  // namespace sv::app
