// The menu background effects on small buffers against values worked out by
// hand (the right shifts of negative sums round down, not towards zero), the
// texture files accepted and refused, and the look's settings kept in range.
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <vector>

#include "app/menus/menu_effects.h"
#include "app/menus/menu_look.h"
#include "app/menus/menu_texture.h"
#include "app/menus/tests/menu_test_app.h"
#include "engine/engine.h"

namespace sv::app {
namespace {

using namespace menu_fx;

uint32_t alphaOf(uint32_t pixel) {
    return pixel >> 24;
}

TEST(SMenuEffects, UniformBlendsEveryColourByte) {
    // Menu red 200, green 0, blue 255 over red 100, green 255, blue 0, a = 220:
    // red (220*200 >> 8) + 100*35/256 = 171 + 13; green 0 + 255*35/256 = 34;
    // blue 56100 >> 8 = 219.
    const std::vector<uint32_t> menu = {0xFFC800FF, 0x00000000};
    std::vector<uint32_t> background = {0xFF64FF00, 0x12FFFFFF};
    blendUniform(menu, background, 220);
    EXPECT_EQ(background[0], 0xFFB822DBu);
    EXPECT_EQ(background[1], 0x12222222u) << "black menu: 255*35/256 = 34; alpha kept";
}

TEST(SMenuEffects, GradientIsOpaqueOnTheRisingDiagonal) {
    const struct Case {
        const char* what;
        int grad, main;
        std::vector<uint32_t> alphas;  // 4 x 2, top row first
    } cases[] = {
        // kx = 18.75 * 65536, ky = 37.5 * 65536; h = x*kx + (y - 2)*ky.
        {"g 255 over m 180", 255, 180, {180, 199, 218, 237, 218, 237, 255, 237}},
        // kx and ky negative: |h| is the same distance, taken from g.
        {"g below m", 100, 180, {20, 40, 60, 80, 60, 80, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> menu(8, 0x00ABCDEF);
        gradientAlpha(menu, 4, 2, c.grad, c.main);
        for (size_t i = 0; i < menu.size(); ++i) {
            EXPECT_EQ(alphaOf(menu[i]), c.alphas[i]) << i;
            EXPECT_EQ(menu[i] & 0xFFFFFF, 0xABCDEFu) << "colour untouched";
        }
    }
}

TEST(SMenuEffects, TextureAlphaFollowsTheTiledPicture) {
    // A 2 x 1 texture, black then white, tiled over 3 x 2.
    const std::vector<uint32_t> pixels = {0xFF000000, 0xFFFFFFFF};
    const Texture texture{pixels, 2, 1};
    const std::vector<uint32_t> grey = {0xFF808080};
    const struct Case {
        const char* what;
        Texture texture;
        int grad, main;
        std::vector<uint32_t> alphas;
    } cases[] = {
        // White: (65280*75 + 0xFFFF) >> 16 = 75 -> 180; black 0 -> 255.
        {"black gives g, white m", texture, 255, 180, {255, 180, 255, 255, 180, 255}},
        // White: (65280*-80 + 0xFFFF) >> 16 = floor(-78.7) = -79 -> 179, not 178.
        {"a negative range shifts down", texture, 100, 180, {100, 179, 100, 100, 179, 100}},
        // Grey 128: (32768*-80 + 0xFFFF) >> 16 = floor(-39.00002) = -40 -> 140.
        {"grey, negative", Texture{grey, 1, 1}, 100, 180, {140, 140, 140, 140, 140, 140}},
        {"no texture: opaque", Texture{}, 100, 180, {255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> menu(6, 0x00112233);
        textureAlpha(menu, 3, 2, c.texture, c.grad, c.main);
        for (size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(alphaOf(menu[i]), c.alphas[i]) << i;
    }
}

TEST(SMenuEffects, AlphaBlendRoundsTheNegativeTermDown) {
    // a = 180, menu red 200 over 100: (36000 >> 8) - ((-7500 + 255) >> 8)
    // = 140 - floor(-28.3) = 169; green 0 over 255: 0 - floor(-73.7) = 74;
    // blue 255 over 0: 179 - 0.
    const struct Case {
        uint32_t menu, background, blended;
    } cases[] = {
        {0xB4C800FF, 0xFF64FF00, 0xFFA94AB3},
        {0xFFC800FF, 0xFF64FF00, 0xFFC700FE},  // opaque: the menu, (m*255) >> 8
        {0x00C800FF, 0xFF64FF00, 0xFF63FE00},  // clear: floor(-98.6) = -99 -> 99
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> background = {c.background};
        blendByAlpha(std::vector<uint32_t>{c.menu}, background);
        EXPECT_EQ(background[0], c.blended) << std::hex << c.menu;
    }
}

// A bitmap file: 14-byte file header, 40-byte info header, palette, rows.
QByteArray bmp(int width, int height, int bits, int compression, const QByteArray& palette,
               const QByteArray& rows) {
    QByteArray file(54, '\0');
    const auto put32 = [&](int at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    const auto put16 = [&](int at, uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(54 + palette.size() + rows.size()));
    put32(10, uint32_t(54 + palette.size()));
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, uint16_t(bits));
    put32(30, uint32_t(compression));
    put32(46, uint32_t(palette.size() / 4));
    return file + palette + rows;
}

QImage texture(const QByteArray& file) {
    return textureFromBmp(std::as_bytes(std::span(file.constData(), size_t(file.size()))));
}

TEST(SMenuEffects, TexturesAreEightOrTwentyFourBitPlainBitmaps) {
    // 8 bits, 2 x 2, bottom row stored first, palette (B, G, R, 0).
    const QByteArray palette("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);  // red, blue
    const QByteArray rows8("\x00\x01\x00\x00\x01\x00\x00\x00", 8);
    const QImage eight = texture(bmp(2, 2, 8, 0, palette, rows8));
    ASSERT_FALSE(eight.isNull());
    EXPECT_EQ(eight.pixel(0, 0), 0xFF0000FFu) << "top row is the last stored";
    EXPECT_EQ(eight.pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(eight.pixel(0, 1), 0xFFFF0000u);

    // 24 bits, 2 x 1: (B, G, R) pixels, the row padded to 8 bytes.
    const QByteArray rows24("\x10\x20\x30\x40\x50\x60\x00\x00", 8);
    const QImage twentyFour = texture(bmp(2, 1, 24, 0, {}, rows24));
    ASSERT_FALSE(twentyFour.isNull());
    EXPECT_EQ(twentyFour.pixel(0, 0), 0xFF302010u);
    EXPECT_EQ(twentyFour.pixel(1, 0), 0xFF605040u);

    const struct Refused {
        const char* what;
        QByteArray file;
    } refused[] = {
        {"RLE", bmp(2, 2, 8, 1, palette, rows8)},
        {"16 bits", bmp(2, 1, 16, 0, {}, QByteArray(4, '\0'))},
        {"32 bits", bmp(1, 1, 32, 0, {}, QByteArray(4, '\0'))},
        {"truncated rows", bmp(2, 1, 24, 0, {}, rows24.left(5))},
        {"truncated header", bmp(2, 1, 24, 0, {}, rows24).left(30)},
        {"not BM", QByteArray("PK") + bmp(2, 1, 24, 0, {}, rows24).mid(2)},
    };
    for (const Refused& r : refused) EXPECT_TRUE(texture(r.file).isNull()) << r.what;
}

TEST(SMenuEffects, SettingsOutsideTheirRangeAreClampedNotWrapped) {
    test::ensureMenuApplication();
    const QString file = qEnvironmentVariable("SONVEL_HOME") + "/texture.bmp";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bmp(2, 1, 24, 0, {}, QByteArray("\x10\x20\x30\x40\x50\x60\x00\x00", 8)));
    out.close();

    setConfigInt("videoFx", 3);
    setConfigInt("alphaconst", 300);
    setConfigInt("alphamain", -20);
    setConfigInt("alphagrad", 256);
    setConfigInt("menuStyle", 2);
    setConfigString("texture", file.toUtf8().constData());
    reloadMenuLook();
    EXPECT_EQ(menuLook().alphaConst, 255) << "300 would wrap to 44";
    EXPECT_EQ(menuLook().alphaMain, 0);
    EXPECT_EQ(menuLook().alphaGrad, 255);
    EXPECT_EQ(menuLook().effect, MenuEffect::Texture);
    EXPECT_EQ(menuLook().texture.size(), QSize(2, 1));
    EXPECT_EQ(menuLook().colourSet, 2);

    setConfigInt("menuStyle", 7);
    setConfigInt("videoFx", 9);
    reloadMenuLook();
    EXPECT_EQ(menuLook().colourSet, 2) << "an unknown set keeps the present one";
    EXPECT_EQ(menuLook().effect, MenuEffect::None);
    EXPECT_TRUE(menuLook().texture.isNull());

    for (const char* key : {"videoFx", "alphaconst", "alphamain", "alphagrad", "menuStyle"})
        setConfigString(key, "");
    setConfigInt("menuStyle", 0);
    reloadMenuLook();
}

TEST(SMenuEffects, ColourSetsAreTheDefinedBgrWords) {
    // 0x00BBGGRR: set 0's selected 0x604000 is red 0x00, green 0x40, blue 0x60.
    EXPECT_EQ(menuColours(0).selected, QColor(0x00, 0x40, 0x60));
    EXPECT_EQ(menuColours(0).background, QColor(0xD0, 0xE0, 0xFF));
    EXPECT_EQ(menuColours(1).selectedFrame, QColor(0x40, 0x00, 0x60));
    EXPECT_EQ(menuColours(2).selectedFrame, QColor(0x31, 0x69, 0xC6));
    EXPECT_EQ(menuColours(2).current, QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(menuColours(5).background, menuColours(0).background);
}

}  // namespace
}  // namespace sv::app
