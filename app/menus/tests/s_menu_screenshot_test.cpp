// Pictures of menus for a person to judge: the three colour sets, and the
// gradient and texture effects over a fixed background (the offscreen
// platform has no screen to capture), saved as build/screenshots/menu_*.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/controls/image_list.h"
#include "app/menus/menu_look.h"
#include "app/menus/s_menu.h"
#include "app/menus/tests/menu_test_app.h"

namespace sv::app {
namespace {

// Draws a TSMenu in each of the three colour sets, and with the gradient and texture effects, over
// one painted background. Each menu's grab is pasted onto that background at the menu's position
// and saved as a PNG under SONVEL_SCREENSHOT_DIR. drawMenu sets the global background capture and
// menu look before it builds and pops up the menu, and resets both at the end so each shot starts
// from defaults. The same picture serves as the captured screen, so an effect blends over exactly
// the picture the menu is later pasted onto.
constexpr QSize kCanvas(360, 330);
// Anchor for the "lt" popup, so the menu's geometry starts here unless the screen pushes it back.
constexpr QPoint kMenuAt(48, 36);

// Dark graphite with warm amber light: what a menu typically opens over.
QImage backgroundPicture() {
    QImage picture(kCanvas, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, kCanvas.height());
    sky.setColorAt(0, QColor(0x2B, 0x2E, 0x33));
    sky.setColorAt(1, QColor(0x16, 0x18, 0x1B));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    // Nine diagonal strokes 50 pixels apart. Alpha cycles through 60, 80 and 100, and width
    // through 6, 8, 10 and 12, so neighbouring strokes differ in both.
    for (int i = 0; i < 9; ++i) {
        const QColor amber(0xF2, 0xA5, 0x3A, 60 + 20 * (i % 3));
        painter.setPen(QPen(amber, 6 + 2 * (i % 4)));
        painter.drawLine(QPointF(-40 + 50 * i, kCanvas.height()), QPointF(60 + 50 * i, 0));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xC0, 0x60));
    painter.drawEllipse(QPointF(270, 90), 46, 46);
    return picture;
}

// Soft diagonal waves, light and dark, for the texture effect.
QImage texturePicture() {
    QImage texture(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) {
            // One sine period spans 24 steps of x+y (pi/12 each), so the 24x24 tile repeats
            // without a seam. The value runs from 1 to 255: x+y = 6 gives 128 + 127 = 255, and x+y
            // = 18 gives 128 - 127 = 1.
            const int v = 128 + int(127 * std::sin((x + y) * 3.14159 / 12));
            texture.setPixel(x, y, qRgb(v, v, v));
        }
    return texture;
}

// Builds three 16x16 rounded-rectangle icons, one per colour, each with a darker strip along its
// top edge, plus a red cross as the overlay picture. The rows below pick them with imageIndex 0 to
// 2 and overlay = true.
controls::TImageList icons() {
    controls::TImageList list;
    const QColor colours[] = {QColor(0xE8, 0xB0, 0x40), QColor(0x50, 0x80, 0xC8),
                              QColor(0x60, 0xA0, 0x60)};
    for (const QColor& colour : colours) {
        QPixmap icon(16, 16);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colour.darker(160));
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 2, 2);
        painter.fillRect(QRectF(2, 2, 6, 2), colour.darker(120));
        list.images.push_back(icon);
    }
    QPixmap overlay(16, 16);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
    painter.drawLine(9, 9, 15, 15);
    painter.drawLine(15, 9, 9, 15);
    list.overlay = overlay;
    return list;
}

struct Shot {
    const char* name;
    int colourSet;
    MenuEffect effect;
};

void drawMenu(const Shot& shot) {
    const QImage background = backgroundPicture();
    // The capture returns the matching part of the same background, so the effect blends over what
    // the canvas later shows. The lambda holds `background` by reference, so it is cleared before
    // drawMenu returns.
    setBackgroundCapture([&](const QRect& area) { return background.copy(area); });
    MenuLook look;
    look.colourSet = shot.colourSet;
    look.effect = shot.effect;
    look.texture = texturePicture();
    setMenuLook(look);
    // With unfolding off, the menu is expected to be at full size when it is grabbed straight
    // after popup.
    TSMenu::setUnfoldingEnabled(false);

    // Static, so the image list outlives every menu that points at it through Images; it is built
    // once for all five shots.
    static const controls::TImageList images = icons();
    auto* menu = new TSMenu;
    menu->list().Images = &images;
    menu->setTitle("Groups");
    menu->setMenuText(
        "Play/Stop|toggleplay\n\nRepeat group|*loop1\nShuffle|*shuffle\n\nTools|\\toolsmenu\n"
        "Open all|/open3:x");
    const struct Line {
        const char* caption;
        const char* time;
        int image;
        bool overlay;
    } lines[] = {{"Morning ragas", "41:07", 0, false},
                 {"Night drive", "1:02:45", 1, false},
                 {"Missing album", "", 2, true}};
    for (const Line& line : lines) {
        auto item = std::make_unique<controls::TItemRec>();
        item->caption = line.caption;
        item->rightText = line.time;
        item->imageIndex = line.image;
        item->overlay = line.overlay;
        menu->list().AddItem(std::move(item));
    }
    menu->setStatus("  41:07, 12 files, 96.4 MB");
    menu->popup(kMenuAt, "lt");
    menu->list().SetIndex(2);
    menu->list().SetCur(7);
    // Checks that the requested effect actually took hold, since popup can drop to None when the
    // capture gives no picture.
    EXPECT_EQ(menu->effect(), shot.effect);

    QImage canvas = background;
    QPainter painter(&canvas);
    // The grab goes at the menu's global top-left, which matches the canvas because the capture
    // copied those same coordinates from the background.
    painter.drawImage(menu->geometry().topLeft(), menu->grab().toImage());
    painter.end();
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(canvas.save(folder + "/menu_" + shot.name + ".png"));
    // Closing the menu and resetting the capture and the look keep the shots independent, and the
    // capture lambda must not outlive `background`.
    menu->close();
    setBackgroundCapture(nullptr);
    setMenuLook({});
}

TEST(SMenuScreenshot, ColourSetsAndEffects) {
    test::ensureMenuApplication();
    const Shot shots[] = {{"style0", 0, MenuEffect::None},
                          {"style1", 1, MenuEffect::None},
                          {"style2", 2, MenuEffect::None},
                          {"gradient", 0, MenuEffect::Gradient},
                          {"texture", 2, MenuEffect::Texture}};
    for (const Shot& shot : shots) {
        // Tags any failure inside drawMenu with the shot's name.
        SCOPED_TRACE(shot.name);
        drawMenu(shot);
    }
}

}  // namespace
}  // namespace sv::app
