// skingen SOURCE OUTPUT FONTS: draws the pictures of the default skin.
// skingen --resources OUTPUT FONTS: draws the pictures of the resource
// archive (control_pictures.h) into OUTPUT, for tools/respack to pack.
//
// SOURCE is the skins folder of the source tree (data/skins), OUTPUT the
// skins folder to fill (the stage's or a test's), FONTS a folder holding the
// DejaVu fonts, loaded from their files so that the pictures do not depend
// on the machine's font configuration. Reads the descriptions with the
// program's own loader and writes 24-bit BMPs:
//   default/main.bmp, default/mini/main.bmp     the main window's two forms
//   default[/mini]/{inactive,active,mask}.bmp   the visualiser of each form
//   window.bmp                                  shared by the three frames
// Two runs give identical bytes: no time stamps, fixed fonts, no chance.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/skin/skin_lines.h"
#include "app/skin/skin_reader.h"
#include "tools/skingen/control_pictures.h"
#include "tools/skingen/skin_bitmap.h"
#include "tools/skingen/vis_bitmaps.h"

namespace fs = std::filesystem;
using namespace sv;

namespace {

constexpr const char* kFonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                  "DejaVuSansMono-Bold.ttf"};
// The size the frame pieces are cut at; any size larger than the pieces.
constexpr QSize kFrameModelSize(200, 120);

std::shared_ptr<skin::TSkin> readDescription(const fs::path& source, const std::string& name) {
    std::string error;
    const auto lines =
        skin::readDescriptionLines((source / name).string(), source.string(), &error);
    if (!lines) {
        std::fprintf(stderr, "skingen: %s\n", error.c_str());
        return nullptr;
    }
    // The bitmap does not exist yet; every source these descriptions take by
    // default lies at the control's own place, whatever the bitmap's size.
    skin::SkinLoadResult result = skin::buildSkin(*lines, QImage(1, 1, QImage::Format_RGB32));
    if (!result) std::fprintf(stderr, "skingen: %s: %s\n", name.c_str(), result.error.c_str());
    return result.skin;
}

bool save(const QImage& image, const fs::path& file) {
    fs::create_directories(file.parent_path());
    if (image.convertToFormat(QImage::Format_RGB888)
            .save(QString::fromStdString(file.string()), "BMP"))
        return true;
    std::fprintf(stderr, "skingen: cannot write %s\n", file.c_str());
    return false;
}

bool makeMainForm(const fs::path& source, const fs::path& output, const std::string& folder) {
    const auto skin = readDescription(source, folder + "/main.skn");
    if (!skin) return false;
    const QImage bitmap = skingen::buildSkinBitmap({{skin.get(), skin->defSize}});
    if (!save(bitmap, output / folder / "main.bmp")) return false;
    const skin::TSkinCtl* vis = skin->controlByAction("vis");
    if (!vis) return true;
    const QSize size =
        skin->controlBounds(*vis, skin::clientRect(skin->defSize.width(), skin->defSize.height()))
            .toQRect()
            .size();
    const skingen::VisBitmaps pictures = skingen::makeVisBitmaps(*skin, size);
    return save(pictures.inactive, output / folder / "inactive.bmp") &&
           save(pictures.active, output / folder / "active.bmp") &&
           save(pictures.mask, output / folder / "mask.bmp");
}

bool makeFrames(const fs::path& source, const fs::path& output) {
    std::vector<std::shared_ptr<skin::TSkin>> skins;
    std::vector<skingen::SkinUse> uses;
    for (const char* name : {"window.skn", "sizewin.skn", "dialog.skn"}) {
        skins.push_back(readDescription(source, name));
        if (!skins.back()) return false;
        uses.push_back({skins.back().get(), kFrameModelSize});
    }
    return save(skingen::buildSkinBitmap(uses), output / "window.bmp");
}

bool makeResourcePictures(const fs::path& output) {
    for (const skingen::NamedPicture& picture : skingen::makeControlPictures())
        if (!save(picture.image, output / picture.path)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: skingen SOURCE_SKINS OUTPUT_SKINS FONT_FOLDER\n"
                     "       skingen --resources OUTPUT FONT_FOLDER\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    for (const char* font : kFonts) {
        const QString file = QDir(argv[3]).filePath(font);
        if (QFontDatabase::addApplicationFont(file) < 0) {
            std::fprintf(stderr, "skingen: cannot load the font %s\n", qPrintable(file));
            return 1;
        }
    }
    if (std::string(argv[1]) == "--resources") return makeResourcePictures(argv[2]) ? 0 : 1;
    const fs::path source = argv[1], output = argv[2];
    const bool ok = makeMainForm(source, output, "default") &&
                    makeMainForm(source, output, "default/mini") && makeFrames(source, output);
    return ok ? 0 : 1;
}
