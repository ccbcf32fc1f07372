// A source smaller than its control (an edge tile) takes the control's
// look from the control's top-left corner on; the frame's edges are drawn
// so that this piece repeats without a seam. Sources named by several
// descriptions get the same pixels from each, since they show the same look.
#include "tools/skingen/skin_bitmap.h"

#include <QPainter>
#include <optional>

#include "tools/skingen/looks.h"

namespace sv::skingen {

using skin::SkinFill;
using skin::SkinState;
using skin::TSkin;
using skin::TSkinCtl;

namespace {

constexpr SkinState kStates[] = {SkinState::normal, SkinState::hilite, SkinState::down,
                                 SkinState::hilitedown};

QRect controlArea(const SkinUse& use, const TSkinCtl& ctl) {
    return use.skin->controlBounds(ctl, skin::clientRect(use.layout.width(), use.layout.height()))
        .toQRect();
}

// Where the source of `state` lies in the bitmap.
QRect sourceRect(const SkinUse& use, const TSkinCtl& ctl, SkinState state) {
    const skin::SkinSource& source = ctl.sources[size_t(state)];
    QRect rect = source.rect.toQRect();
    if (source.positionOnly) rect = QRect(rect.topLeft(), controlArea(use, ctl).size());
    return rect;
}

// The seek bar's filled picture: the control "tb" moved by the skin's
// `down` offset, or by `active` when `down` is not given.
std::optional<std::pair<const TSkinCtl*, QRect>> filledBar(const SkinUse& use) {
    const TSkinCtl* bar = use.skin->controlByAction("tb");
    if (!bar) return std::nullopt;
    std::string offset = use.skin->value("down");
    if (offset.empty()) offset = use.skin->value("active");
    const skin::SkinTokens tokens = skin::splitSkinTokens(offset);
    const QPoint shift = skin::readPoint(tokens, 0);
    return std::make_pair(bar, controlArea(use, *bar).translated(shift));
}

void copyPiece(QPainter& painter, const QImage& window, const QRect& area, const QRect& target) {
    const QRect piece(area.topLeft(), target.size().boundedTo(area.size()));
    painter.drawImage(target.topLeft(), window, piece);
}

}  // namespace

QRect bitmapExtent(const std::vector<SkinUse>& uses) {
    QRect extent(0, 0, 1, 1);
    for (const SkinUse& use : uses) {
        for (const TSkinCtl& ctl : use.skin->controls) {
            if (ctl.fill != SkinFill::bitmap) continue;
            for (SkinState state : kStates) extent |= sourceRect(use, ctl, state);
        }
        if (const auto bar = filledBar(use)) extent |= bar->second;
    }
    return QRect(0, 0, extent.right() + 1, extent.bottom() + 1);
}

QImage buildSkinBitmap(const std::vector<SkinUse>& uses) {
    QImage bitmap(bitmapExtent(uses).size(), QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const SkinUse& use : uses) {
        for (const TSkinCtl& ctl : use.skin->controls) {
            if (ctl.fill != SkinFill::bitmap) continue;
            const QRect area = controlArea(use, ctl);
            for (SkinState state : kStates) {
                const QImage window = renderWindow(*use.skin, use.layout, &ctl, state);
                copyPiece(painter, window, area, sourceRect(use, ctl, state));
            }
        }
        if (const auto bar = filledBar(use)) {
            const QImage window = renderWindow(*use.skin, use.layout, bar->first, SkinState::down);
            copyPiece(painter, window, controlArea(use, *bar->first), bar->second);
        }
    }
    return bitmap;
}

}  // namespace sv::skingen
