// The default skin as the build stages it: the generator is repeatable, every
// file loads in its own place, every source lies inside its bitmap, the
// display controls name the main window's labels, and previews of every
// window the skin shapes land in build/screenshots for a person to judge.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "app/skin/skin_loader.h"
#include "app/skin/skin_paint.h"
#include "app/skin/skin_text.h"
#include "tools/skingen/control_pictures.h"
#include "tools/skingen/vis_bitmaps.h"

namespace sv::skin {
namespace {

namespace fs = std::filesystem;

const std::string kHome = SONVEL_STAGE_HOME;

// Creates at most one QGuiApplication for the whole process and registers the DejaVu fonts from
// the generator's font folder, so text measures and fits the same in every test. The argc and argv
// storage is static because a Qt application keeps referring to them for as long as it lives.
void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "app_default_skin_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    // The platform has to be chosen before the application is constructed, and offscreen lets the
    // tests run without any display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: tearing it down at exit, after Qt's own thread
    // storage, crashes while it removes the application fonts.
    new QGuiApplication(argc, argv);
    // Each font is registered from the same folder the generator is given. A font that fails to
    // load is ignored here, so a mismatch would only show up later as differently fitted text.
    for (const char* font :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString(SKINGEN_FONTS "/") + font);
}

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string rather
// than an error, so any comparison against it simply fails.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh folder made by mkdtemp that is removed, with everything in it, when the object goes out
// of scope. The error_code overload keeps a failed removal from throwing out of the destructor.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "default-skin-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

// Runs the generator through the shell with the source, the output folder and the font folder,
// each in single quotes so a path with spaces stays one argument. It then returns every regular
// file written, keyed by its path relative to the output folder, such as "default/mini/mask.bmp".
// A non-zero exit is recorded as a failure, but whatever was written is still collected.
std::map<std::string, std::string> generate(const fs::path& output) {
    const std::string command = std::string("'") + SKINGEN_PATH + "' '" + SKINGEN_SOURCE + "' '" +
                                output.string() + "' '" + SKINGEN_FONTS + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(output))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), output).string()] = readBytes(entry.path());
    return files;
}

// Runs the generator twice into separate folders. The file names must be exactly the nine expected
// bitmaps, the two runs must match byte for byte, and each file must equal the staged copy in the
// home's skins folder.
TEST(DefaultSkin, TwoGeneratorRunsGiveIdenticalBytes) {
    TempFolder first, second;
    const auto a = generate(first.path), b = generate(second.path);
    const std::set<std::string> expected = {"window.bmp",
                                            "default/main.bmp",
                                            "default/inactive.bmp",
                                            "default/active.bmp",
                                            "default/mask.bmp",
                                            "default/mini/main.bmp",
                                            "default/mini/inactive.bmp",
                                            "default/mini/active.bmp",
                                            "default/mini/mask.bmp"};
    std::set<std::string> names;
    // Only the names are gathered here. The whole maps are compared on the next check, so a
    // difference in either the names or the bytes fails.
    for (const auto& [name, bytes] : a) names.insert(name);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(a == b) << "the two runs differ";
    // And the staged pictures are what the generator makes.
    for (const auto& [name, bytes] : a)
        EXPECT_TRUE(readBytes(fs::path(kHome) / "skins" / name) == bytes) << name;
}

// Builds the control pictures twice and compares them pixel by pixel, then sorts each pixel. Exact
// magenta (255, 0, 255) counts as key. A colour with red and blue above 150 and green below 100
// counts as pinkish: (200, 60, 200) is pinkish, while (255, 0, 255) is keyed.
TEST(DefaultSkin, ResourcePicturesAreRepeatableAndKeyedWithoutAPinkFringe) {
    ensureGuiApplication();
    const auto first = skingen::makeControlPictures(), second = skingen::makeControlPictures();
    ASSERT_EQ(first.size(), 11u);
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].path);
        EXPECT_TRUE(first[i].image == second[i].image);
        // Pixels are either the magenta key or clearly not magenta: an edge
        // blended with the key would show pink once the key is cut out.
        int keyed = 0, pinkish = 0;
        const QImage& image = first[i].image;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == QColor(255, 0, 255))
                    ++keyed;
                else if (c.red() > 150 && c.blue() > 150 && c.green() < 100)
                    ++pinkish;
            }
        EXPECT_EQ(pinkish, 0);
        // controls/button.bmp is the only picture allowed to use no key pixels at all; every other
        // picture must contain some.
        if (first[i].path != "controls/button.bmp") EXPECT_GT(keyed, 0);
    }
}

// The normal and compact main skins, and the frame skins keyed by name.
struct LoadedSkins {
    std::shared_ptr<TSkin> normal, compact;
    std::map<std::string, std::shared_ptr<TSkin>> frames;
};

// Loads every skin on the first call and keeps it in a function-local static, so all tests share
// the same objects. The skins are reachable through non-const shared pointers, so any preview that
// changes control states must put them back to normal.
const LoadedSkins& loaded() {
    static const LoadedSkins skins = [] {
        ensureGuiApplication();
        LoadedSkins out;
        // The third argument selects the compact form.
        out.normal = loadMainSkin(kHome, "default", false).skin;
        out.compact = loadMainSkin(kHome, "default", true).skin;
        for (std::string_view name : {kWindowSkin, kSizeableWindowSkin, kDialogSkin})
            out.frames[std::string(name)] = loadSecondarySkin(kHome, name).skin;
        return out;
    }();
    return skins;
}

TEST(DefaultSkin, EveryFileLoadsFromItsOwnPlace) {
    // Each form has its own files, so neither falls back to the other.
    for (const char* file :
         {"default/main.skn", "default/main.bmp", "default/mini/main.skn", "default/mini/main.bmp",
          "window.skn", "sizewin.skn", "dialog.skn", "window.bmp"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(kHome) / "skins" / file)) << file;
    const LoadedSkins& skins = loaded();
    ASSERT_TRUE(skins.normal);
    ASSERT_TRUE(skins.compact);
    // The default sizes the descriptions must declare: 380 by 132 for the normal window and 420 by
    // 24 for the compact strip.
    EXPECT_EQ(skins.normal->defSize, QSize(380, 132));
    EXPECT_EQ(skins.compact->defSize, QSize(420, 24));
    for (const auto& [name, frame] : skins.frames) {
        ASSERT_TRUE(frame) << name;
        // The shared parts arrived through the include.
        EXPECT_TRUE(frame->controlByAction("headm")) << name;
        EXPECT_TRUE(frame->controlByAction("caption")) << name;
        EXPECT_TRUE(frame->controlByAction("close")) << name;
        // A rolled-up frame is 26 high, which is also the smallest frame height the source check
        // below uses.
        EXPECT_EQ(frame->rollupHeight(), 26) << name;
    }
    // Only sizeable frames have edges anchored to the far side.
    EXPECT_TRUE(skins.frames.at("sizewin.skn")->controlByAction("maximize"));
}

// Every source of every state, as the painter would take it at `size`.
void expectSourcesInside(const TSkin& skin, QSize size, const std::string& what) {
    // Lays out each bitmap-filled control at `size` and checks the sources of all four states. A
    // position-only source takes on the control's size at that layout, so for controls that
    // stretch, the result depends on the window size.
    const QRect bitmap = skin.bitmap.rect();
    for (const TSkinCtl& ctl : skin.controls) {
        if (ctl.fill != SkinFill::bitmap) continue;
        const QRect area =
            skin.controlBounds(ctl, clientRect(size.width(), size.height())).toQRect();
        for (int state = 0; state < 4; ++state) {
            const SkinSource& source = ctl.sources[state];
            QRect rect = source.rect.toQRect();
            // For example, a position-only source at (10, 40) on a control laid out 200 wide and 8
            // high becomes the rectangle (10, 40, 200, 8).
            if (source.positionOnly) rect.setSize(area.size());
            // An empty source would draw nothing, so it fails just as a source outside the bitmap
            // does.
            EXPECT_FALSE(rect.isEmpty()) << what << " " << ctl.action << " state " << state;
            EXPECT_TRUE(bitmap.contains(rect)) << what << " " << ctl.action << " state " << state;
        }
    }
}

TEST(DefaultSkin, EverySourceLiesInsideTheBitmap) {
    const LoadedSkins& skins = loaded();
    ASSERT_TRUE(skins.normal && skins.compact);
    for (const auto& [skin, what] :
         {std::pair{skins.normal, "normal"}, std::pair{skins.compact, "compact"}}) {
        // Main windows are checked at their declared default size.
        expectSourcesInside(*skin, skin->defSize, what);
        // The filled seek bar at the `down` offset.
        if (const TSkinCtl* bar = skin->controlByAction("tb")) {
            const QRect area =
                skin->controlBounds(*bar, clientRect(skin->defSize.width(), skin->defSize.height()))
                    .toQRect();
            // The filled picture sits at the bar's own rectangle shifted by downOffset, and it
            // must also fit inside the bitmap.
            EXPECT_TRUE(skin->bitmap.rect().contains(area.translated(skin->downOffset))) << what;
        }
    }
    // Frames at their smallest and at a large size.
    for (const auto& [name, frame] : skins.frames) {
        ASSERT_TRUE(frame);
        // Controls anchored to the far edges grow with the window, so the check runs at a small
        // frame and at a large one.
        expectSourcesInside(*frame, QSize(120, 26), name);
        expectSourcesInside(*frame, QSize(1600, 1200), name);
    }
}

TEST(DefaultSkin, VisualiserPicturesMatchTheVisControl) {
    for (const char* form : {"default", "default/mini"}) {
        const std::shared_ptr<TSkin> skin =
            loadMainSkin(kHome, "default", std::string(form) != "default").skin;
        ASSERT_TRUE(skin);
        const TSkinCtl* vis = skin->controlByAction("vis");
        ASSERT_TRUE(vis) << form;
        const QSize size =
            skin->controlBounds(*vis, clientRect(skin->defSize.width(), skin->defSize.height()))
                .toQRect()
                .size();
        const fs::path folder = fs::path(kHome) / "skins" / form;
        for (const char* name : {"inactive.bmp", "active.bmp", "mask.bmp"}) {
            const std::string bytes = readBytes(folder / name);
            // 54 bytes is the BMP file header plus the basic info header, so anything shorter
            // cannot hold the fields read next.
            ASSERT_GT(bytes.size(), 54u) << form << "/" << name;
            // An uncompressed BMP of one plane and 24 bits per pixel.
            EXPECT_EQ(bytes.substr(0, 2), "BM");
            // In a BMP, offset 26 holds the plane count, 28 the bits per pixel, and 30 the low
            // byte of the compression field, where 0 means uncompressed.
            EXPECT_EQ(uint8_t(bytes[26]), 1);
            EXPECT_EQ(uint8_t(bytes[28]), 24) << form << "/" << name;
            EXPECT_EQ(uint32_t(uint8_t(bytes[30])), 0u);
            // Each picture must be exactly the size the vis control has at the default size.
            EXPECT_EQ(QImage(QString::fromStdString((folder / name).string())).size(), size)
                << form << "/" << name;
        }
        // The mask names only bars the skin asks for, of both channels.
        const QImage mask(QString::fromStdString((folder / "mask.bmp").string()));
        // A mask pixel gives the bar index in red, the channel in green bit 0x80 and the lighting
        // threshold in blue. A blue of 255 marks a pixel that is never lit.
        const int bars = std::stoi(skin->value("nbars"));
        std::set<int> seen[2];
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x) {
                const QRgb pixel = mask.pixel(x, y);
                if (qBlue(pixel) == 255) continue;
                EXPECT_LT(qRed(pixel), bars);
                seen[(qGreen(pixel) & 0x80) ? 1 : 0].insert(qRed(pixel));
            }
        // Every bar from 0 to nbars - 1 must appear in both channels. A skin asking for more bars
        // than fit fails here, because the generator draws only the bars that fit.
        EXPECT_EQ(int(seen[0].size()), bars) << form;
        EXPECT_EQ(int(seen[1].size()), bars) << form;
    }
}

TEST(DefaultSkin, ControlEntriesNameMainWindowChildren) {
    // The labels the main window creates and places on `control` entries.
    const std::set<std::string> children = {"l1", "l2", "pos", "total", "pltotal"};
    // The commands its buttons may run.
    const std::set<std::string> commands = {
        "sysmenu", "minimize", "rollup",  "close",    "prevpl", "prev",    "play",
        "stop",    "next",     "nextpl",  "openmenu", "plmenu", "favmenu", "toolsmenu",
        "seqmenu", "eq",       "editcpl", "l1menu",   "l2menu"};
    const LoadedSkins& skins = loaded();
    for (const auto& skin : {skins.normal, skins.compact}) {
        ASSERT_TRUE(skin);
        for (const TSkinCtl& ctl : skin->controls) {
            if (ctl.kind == SkinCtlKind::control) {
                // vis and tb are control entries but not text labels, so they skip the label
                // checks.
                if (ctl.action == "vis" || ctl.action == "tb") continue;
                EXPECT_TRUE(children.contains(ctl.action)) << ctl.action;
                // Readable: the text stands out from the label's background.
                EXPECT_NE(readColor(ctl.value("text")), readColor(ctl.value("color")))
                    << ctl.action;
            } else if (ctl.kind == SkinCtlKind::button) {
                EXPECT_TRUE(commands.contains(ctl.action)) << ctl.action;
            }
        }
    }
    EXPECT_EQ(skins.normal->controlByAction("play")->action1, "play2");
    // The total label's format wraps the time, turning "04:56" into "/ 04:56".
    EXPECT_EQ(applySkinFormat(skins.normal->controlByAction("total")->value("format"), "04:56"),
              "/ 04:56");
}

// ---- Previews -------------------------------------------------------------

const fs::path kScreenshots = SONVEL_SCREENSHOT_DIR;

// A label as the main window will show it on its `control` entry.
void paintLabel(QPainter& p, const TSkinCtl& ctl, const QRect& area, const QString& text) {
    // Fills the label with its background colour and then draws the text, fitted to the width and
    // centred vertically. A justify of "c" centres the text and "r" aligns it right; any other
    // value, including an empty one, aligns it left.
    p.fillRect(area, toQColor(readColor(ctl.value("color"))));
    p.setFont(readFont(splitSkinTokens(ctl.value("font"))).toQFont());
    p.setPen(toQColor(readColor(ctl.value("text"))));
    const std::string justify = ctl.value("justify");
    const Qt::Alignment align = justify == "c"   ? Qt::AlignHCenter
                                : justify == "r" ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    p.drawText(area, align | Qt::AlignVCenter, fitText(text, area.width(), p.fontMetrics()));
}

// The bar style of the visualiser with a made-up spectrum.
void paintVis(QPainter& p, const TSkin& skin, const std::string& folder, const QRect& area) {
    // Draws the bar-style visualiser from the three staged pictures. A pixel takes the active
    // colour when its mask threshold is below a made-up level for its bar and channel, and
    // otherwise keeps the inactive colour. For bar 0, channel 0 the level is int(250 * 1 * 0.75) =
    // 187, so every segment with a threshold below 187 lights.
    const fs::path dir = fs::path(kHome) / "skins" / folder;
    const QImage inactive(QString::fromStdString((dir / "inactive.bmp").string()));
    const QImage active(QString::fromStdString((dir / "active.bmp").string()));
    const QImage mask(QString::fromStdString((dir / "mask.bmp").string()));
    QImage out = inactive.convertToFormat(QImage::Format_RGB32);
    const int bars = std::stoi(skin.value("nbars"));
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb m = mask.pixel(x, y);
            const int bar = qRed(m), channel = (qGreen(m) & 0x80) ? 1 : 0;
            // t runs from 0 at the first bar to 1 at the last. The max keeps a single-bar skin
            // from dividing by zero.
            const double t = double(bar) / std::max(1, bars - 1);
            const int level =
                int(250 * std::exp(-2.2 * t) * (0.75 + 0.25 * std::sin(bar * 1.7 + channel)));
            // Never-lit pixels carry a blue of 255, which is above any level (at most 250), so
            // they always stay inactive.
            if (qBlue(m) < level) out.setPixel(x, y, active.pixel(x, y));
        }
    p.drawImage(area.topLeft(), out);
}

// The window on a desktop-coloured backdrop, cut by its region.
QImage onDesktop(const TSkin& skin, QSize size, const std::function<void(QPainter&)>& extra) {
    // Paints the window inside a 12-pixel margin on a slate backdrop. It clips to the skin's
    // window region when that region is not empty, so the shaped outline shows. `extra` then draws
    // the application's content under the same translation and clip.
    const int margin = 12;
    QImage image(size + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    image.fill(QColor(0x5d, 0x6b, 0x7a));
    QPainter p(&image);
    p.translate(margin, margin);
    const SkinRect layout = clientRect(size.width(), size.height());
    const QRegion region = skin.windowRegion(layout);
    if (!region.isEmpty()) p.setClipRegion(region);
    paintControls(p, skin, layout, QRect(QPoint(), size));
    extra(p);
    return image;
}

// An action the skin lacks is skipped, so one preview script works for both main forms.
void setState(TSkin& skin, const char* action, SkinState state) {
    if (TSkinCtl* ctl = skin.controlByAction(action)) ctl->state = state;
}

// Places the images one under another, as wide as the widest. Narrower rows leave the backdrop
// colour to their right.
QImage stack(const std::vector<QImage>& images) {
    int width = 0, height = 0;
    for (const QImage& image : images) {
        width = std::max(width, image.width());
        height += image.height();
    }
    QImage out(width, height, QImage::Format_RGB32);
    out.fill(QColor(0x5d, 0x6b, 0x7a));
    QPainter p(&out);
    int y = 0;
    for (const QImage& image : images) {
        p.drawImage(0, y, image);
        y += image.height();
    }
    return out;
}

// Draws three rows of the main window: every control normal, then a few hovered, then others
// pressed or hovered-and-pressed. Each row includes sample label texts, the visualiser and a
// third-filled seek bar. All states are reset at the end because the skin object is shared through
// loaded().
QImage mainPreview(TSkin& skin, const std::string& folder) {
    const SkinRect layout = clientRect(skin.defSize.width(), skin.defSize.height());
    const std::map<std::string, std::string> texts = {
        {"l1", "Evening Mix"},
        {"l2", "Aurora Lane \u2014 Harbour Lights (Extended Version)"},
        {"pos", "01:23"},
        {"total", "04:56"},
        {"pltotal", "1:02:33"}};
    auto extra = [&](QPainter& p) {
        for (const TSkinCtl& ctl : skin.controls) {
            const QRect area = skin.controlBounds(ctl, layout).toQRect();
            if (ctl.action == "vis") paintVis(p, skin, folder, area);
            const auto text = texts.find(ctl.action);
            // Only control entries with sample text get a label. An entry with a format shows the
            // text run through that format.
            if (ctl.kind != SkinCtlKind::control || text == texts.end()) continue;
            const std::string format = ctl.value("format");
            paintLabel(p, ctl, area,
                       QString::fromStdString(
                           format.empty() ? text->second : applySkinFormat(format, text->second)));
        }
        // The seek bar filled up to a third, as the slider copies it.
        if (const TSkinCtl* bar = skin.controlByAction("tb")) {
            QRect area = skin.controlBounds(*bar, layout).toQRect();
            // The filled picture covers the left third of the bar. It is copied from the bar's
            // rectangle shifted by downOffset in the bitmap, where the bitmap check requires it to
            // lie.
            area.setWidth(area.width() / 3);
            p.drawImage(area.topLeft(), skin.bitmap, area.translated(skin.downOffset));
        }
    };
    std::vector<QImage> rows;
    rows.push_back(onDesktop(skin, skin.defSize, extra));
    setState(skin, "play", SkinState::hilite);
    setState(skin, "close", SkinState::hilite);
    setState(skin, "l2menu", SkinState::hilite);
    setState(skin, "eq", SkinState::hilite);
    rows.push_back(onDesktop(skin, skin.defSize, extra));
    // The hovered controls go back to normal so the third row shows only the pressed ones.
    for (const char* action : {"play", "close", "l2menu", "eq"})
        setState(skin, action, SkinState::normal);
    setState(skin, "stop", SkinState::down);
    setState(skin, "minimize", SkinState::hilitedown);
    setState(skin, "openmenu", SkinState::down);
    setState(skin, "favmenu", SkinState::hilitedown);
    setState(skin, "sysmenu", SkinState::down);
    rows.push_back(onDesktop(skin, skin.defSize, extra));
    for (TSkinCtl& ctl : skin.controls) ctl.state = SkinState::normal;
    return stack(rows);
}

// Sets every control to normal first. For an active window, every control whose location mentions
// "header" is then set to down; with `pagers`, every "pager" control is too. The close button is
// hovered only on the active window. The caption uses its "text" colour when active and its
// "inactive" colour otherwise.
QImage framePreview(TSkin& skin, QSize size, const QString& title, bool active, bool pagers) {
    for (TSkinCtl& ctl : skin.controls) {
        const std::string location = ctl.value("location");
        ctl.state = SkinState::normal;
        if (active && location.find("header") != std::string::npos) ctl.state = SkinState::down;
        if (pagers && location.find("pager") != std::string::npos) ctl.state = SkinState::down;
    }
    setState(skin, "close", active ? SkinState::hilite : SkinState::normal);
    const SkinRect layout = clientRect(size.width(), size.height());
    return onDesktop(skin, size, [&](QPainter& p) {
        const TSkinCtl* caption = skin.controlByAction("caption");
        if (!caption) return;
        const QRect area = resolve(caption->rect, layout).toQRect();
        p.setFont(readFont(splitSkinTokens(caption->value("font"))).toQFont());
        p.setPen(toQColor(readColor(caption->value(active ? "text" : "inactive"))));
        const QFontMetrics metrics = p.fontMetrics();
        // The baseline is the area's top, plus half the leftover height, plus the ascent. For a
        // 20-pixel area and a font 14 high with ascent 11, that is top + 3 + 11.
        p.drawText(area.left(),
                   area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent(),
                   fitText(title, area.width(), metrics));
    });
}

// Creates the screenshot folder on demand; a failed write counts as a test failure.
void save(const QImage& image, const std::string& name) {
    fs::create_directories(kScreenshots);
    EXPECT_TRUE(image.save(QString::fromStdString((kScreenshots / name).string())));
}

// Saves one PNG per window: the two main forms, each frame active above inactive, and the raw
// bitmaps. In the bitmap names, slashes become underscores, so default/mini/main.bmp is saved as
// default_skin_bitmap_default_mini_main.png.
TEST(DefaultSkin, PreviewsOfEveryWindowItShapes) {
    const LoadedSkins& skins = loaded();
    ASSERT_TRUE(skins.normal && skins.compact);
    save(mainPreview(*skins.normal, "default"), "default_skin_normal.png");
    save(mainPreview(*skins.compact, "default/mini"), "default_skin_compact.png");
    struct Frame {
        const char* file;
        QSize size;
        const char* title;
        bool pagers;
    };
    for (const Frame& frame :
         {Frame{"window.skn", QSize(300, 170), "Equaliser", true},
          Frame{"sizewin.skn", QSize(420, 240), "Playlist editor - Evening Mix", false},
          Frame{"dialog.skn", QSize(280, 120), "About Sonvel", false}}) {
        TSkin& skin = *skins.frames.at(frame.file);
        const QImage preview =
            stack({framePreview(skin, frame.size, frame.title, true, frame.pagers),
                   framePreview(skin, frame.size, frame.title, false, false)});
        save(preview, "default_skin_" + fs::path(frame.file).stem().string() + ".png");
        // The frame skins are shared through loaded(), so their states go back to normal after
        // each preview.
        for (TSkinCtl& ctl : skin.controls) ctl.state = SkinState::normal;
    }
    // The bitmaps themselves.
    for (const char* file : {"default/main.bmp", "default/mini/main.bmp", "window.bmp"}) {
        const QImage bitmap(QString::fromStdString((fs::path(kHome) / "skins" / file).string()));
        std::string name = file;
        std::replace(name.begin(), name.end(), '/', '_');
        save(bitmap, "default_skin_bitmap_" + fs::path(name).stem().string() + ".png");
    }
}

}  // namespace
}  // namespace sv::skin
