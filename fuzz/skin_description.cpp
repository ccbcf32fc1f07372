// Fuzzes the skin description reader on arbitrary bytes, as a downloaded
// skin's main.skn would arrive. The input is written as skins/fuzz/main.skn
// of a scratch folder that also holds a small included file; the skin built
// from it has every key read with every value reader, every control resolved
// against a 64 x 64 client, hit-tested and painted in each state. A skin
// control whose bounds do not hold its anchor-free hit points, or a control
// found under a point that does not hit it, traps.
#include <stdlib.h>

#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/skin/skin_lines.h"
#include "app/skin/skin_paint.h"
#include "app/skin/skin_reader.h"
#include "app/skin/skin_text.h"

namespace {

namespace skin = sv::skin;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Scratch {
    std::string skins;
    std::string description;
};

const Scratch& scratch() {
    static const Scratch folders = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "skin-fuzz-XXXXXX").string();
        check(mkdtemp(folder.data()) != nullptr);
        Scratch made{folder + "/skins", folder + "/skins/fuzz/main.skn"};
        std::filesystem::create_directories(made.skins + "/fuzz");
        std::ofstream(made.skins + "/common.skn") << "shape=rect 1 1 !1 !1\nfill=color\n.\n";
        return made;
    }();
    return folders;
}

QImage sampleBitmap() {
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgb(x * 16, y * 16, 128));
    return image;
}

void readEveryValue(const skin::SkinKeys& keys) {
    for (const skin::SkinKey& key : keys.list()) {
        check(keys.has(key.name));
        const skin::SkinTokens tokens = skin::splitSkinTokens(key.value);
        (void)skin::readColor(skin::tokenAt(tokens, 0));
        (void)skin::readFont(tokens);
        (void)skin::readRect(tokens, 0);
        (void)skin::readAnchoredPoints(tokens, 0, tokens.size() / 2);
        (void)skin::applySkinFormat(key.value, "01:05");
    }
}

void checkControls(skin::TSkin& loaded, const skin::SkinRect& layout) {
    const QPoint probes[] = {{0, 0}, {63, 63}, {64, 64}, {31, 17}, {-1, 5}};
    for (skin::TSkinCtl& ctl : loaded.controls) {
        readEveryValue(ctl.keys);
        check(loaded.controlByAction(ctl.action) != nullptr);
        const skin::SkinRect bounds = loaded.controlBounds(ctl, layout);
        check(bounds.left <= bounds.right && bounds.top <= bounds.bottom);
        (void)loaded.anchorPoint(ctl, layout);
        for (const QPoint& probe : probes) {
            // A hit lies within the bounds (edges included).
            if (loaded.hitTest(ctl, probe, layout))
                check(probe.x() >= bounds.left && probe.x() <= bounds.right &&
                      probe.y() >= bounds.top && probe.y() <= bounds.bottom);
        }
    }
    for (const QPoint& probe : probes) {
        const int index = loaded.controlAt(probe, layout);
        check(index < int(loaded.controls.size()));
        if (index >= 0) check(loaded.hitTest(*loaded.control(index), probe, layout));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Scratch& where = scratch();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(where.description, std::ios::binary | std::ios::trunc) << text;
    const std::optional<std::vector<std::string>> lines =
        skin::readDescriptionLines(where.description, where.skins);
    check(lines.has_value());
    skin::SkinLoadResult result = skin::buildSkin(*lines, sampleBitmap());
    if (!result) return 0;
    skin::TSkin& loaded = *result.skin;
    check(loaded.defSize.width() >= 1 && loaded.defSize.width() <= skin::kMaxSkinSize);
    check(loaded.rollupHeight() >= 1);
    readEveryValue(loaded.keys);

    const skin::SkinRect layout = skin::clientRect(64, 64);
    checkControls(loaded, layout);
    (void)loaded.windowRegion(layout);

    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    for (int state = 0; state < 4; ++state) {
        for (skin::TSkinCtl& ctl : loaded.controls) ctl.state = skin::SkinState(state);
        skin::paintControls(painter, loaded, layout, canvas.rect());
    }
    return 0;
}
