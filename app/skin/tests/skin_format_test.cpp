// The skin description format and the loader: tokens and values, the line
// reader with its includes, controls with their defaults, and finding skin
// files by name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFontMetrics>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/skin/skin_files.h"
#include "app/skin/skin_lines.h"
#include "app/skin/skin_loader.h"
#include "app/skin/skin_reader.h"
#include "app/skin/skin_text.h"
#include "app/skin/tests/skin_fixture.h"

namespace sv::skin {
namespace {

using test::skinFromText;
using test::SkinHome;

// A 300 × 200 client area. A '!' coordinate counts from the far edge, so !20 on x is 300 − 20 =
// 280 and !0 is the full 300.
const SkinRect kClient = clientRect(300, 200);

struct EdgeCase {
    const char* name;
    const char* description;
    std::function<void(const TSkin&)> check;
};

// Every case builds its own skin over an empty bitmap and then runs its checks on the result.
TEST(SkinFormat, EdgeCasesOfTheFormat) {
    const EdgeCase cases[] = {
        {"far edges cover the client", "shape=rect 0 0 !0 !0",
         [](const TSkin& s) {
             EXPECT_EQ(s.controlBounds(s.controls[0], kClient), (SkinRect{0, 0, 300, 200}));
         }},
        {"anchored to right and bottom", "shape=rect,!20;4 (!4) 20",
         [](const TSkin& s) {
             // Tokens split on ',', ';', blanks and parentheses, giving left !20 → 280, top 4,
             // right !4 → 296 and bottom 20.
             EXPECT_EQ(s.controlBounds(s.controls[0], kClient), (SkinRect{280, 4, 296, 20}));
         }},
        {"full", "shape=full",
         [](const TSkin& s) {
             EXPECT_EQ(s.controlBounds(s.controls[0], kClient), (SkinRect{0, 0, 300, 200}));
         }},
        {"no shape is the empty rectangle, hit at its corner", "action=x",
         [](const TSkin& s) {
             // With no shape the bounds are the empty rectangle, yet the hit test still accepts
             // its corner point (0, 0) and rejects (1, 0).
             EXPECT_EQ(s.controlBounds(s.controls[0], kClient), SkinRect{});
             EXPECT_TRUE(s.hitTest(s.controls[0], {0, 0}, kClient));
             EXPECT_FALSE(s.hitTest(s.controls[0], {1, 0}, kClient));
         }},
        {"polygon of six numbers has three points", "shape=polygon 0 0 10 0 !0 !0",
         [](const TSkin& s) {
             // Polygon numbers are read in pairs, so six numbers give three points; the third, !0
             // !0, keeps value 0 with both far flags set. The odd case below has three numbers and
             // keeps only one point, dropping the lone trailing number.
             ASSERT_EQ(s.controls[0].shape, SkinShape::polygon);
             ASSERT_EQ(s.controls[0].points.size(), 3u);
             EXPECT_EQ(s.controls[0].points[2], (AnchoredPoint{0, 0, true, true}));
         }},
        {"odd polygon number is ignored", "shape=polygon 1 2 3",
         [](const TSkin& s) { EXPECT_EQ(s.controls[0].points.size(), 1u); }},
        {"first line .. is one empty control", "..\nrollup=30",
         [](const TSkin& s) {
             // A first line of ".." yields a single control with no keys, and the keys after it
             // set skin-wide values such as rollup.
             ASSERT_EQ(s.controls.size(), 1u);
             EXPECT_TRUE(s.controls[0].keys.list().empty());
             EXPECT_EQ(s.rollupHeight(), 30);
         }},
        {". then .. adds an empty control; skin keys end at the next .",
         "action=a\n.\n..\nminsize=3 4\n.\ndefsize=9 9",
         [](const TSkin& s) {
             ASSERT_EQ(s.controls.size(), 2u);
             EXPECT_EQ(s.controls[1].action, "");
             EXPECT_EQ(s.minSize, QSize(3, 4));
             // No defsize applies, so the size falls back to the bitmap's; the empty bitmap's 0 ×
             // 0 is clamped to 1 × 1.
             EXPECT_EQ(s.defSize, QSize(1, 1));  // the empty bitmap's size, clamped
         }},
        {"a final . adds no control", "action=a\n.\n",
         [](const TSkin& s) { EXPECT_EQ(s.controls.size(), 1u); }},
        {"first key wins, ignoring the key's case", "type=button\nTYPE=simple\nno equals here",
         [](const TSkin& s) {
             // "type" and "TYPE" count as one key and the first wins. Only the two key lines are
             // stored; the line without '=' is not kept.
             EXPECT_EQ(s.controls[0].kind, SkinCtlKind::button);
             EXPECT_EQ(s.controls[0].keys.list().size(), 2u);
         }},
        {"keywords are case-sensitive", "fill=Bitmap\n.\ntype=control\nfill=Bitmap\n.\nfill=Color",
         [](const TSkin& s) {
             // "Bitmap" and "Color" are not recognised keywords, so the fill keeps a default, and
             // that default differs for type=control.
             EXPECT_EQ(s.controls[0].fill, SkinFill::bitmap);
             EXPECT_EQ(s.controls[1].fill, SkinFill::none);
             EXPECT_EQ(s.controls[2].fill, SkinFill::bitmap);
         }},
        {"three tokens are a position", "normal=1 2 3\nhilite=1 2 3 4",
         [](const TSkin& s) {
             // Three tokens are read as a position: x and y fill both corners, {1, 2, 1, 2}, and
             // the flag is set. Four tokens give a full rectangle with the flag clear.
             EXPECT_EQ(s.controls[0].sources[0], (SkinSource{{1, 2, 1, 2}, true}));
             EXPECT_EQ(s.controls[0].sources[1], (SkinSource{{1, 2, 3, 4}, false}));
         }},
        {"pressed and hovered defaults to the down offset", "shape=rect 2 3 12 13\n..\ndown=0 20",
         [](const TSkin& s) {
             // Normal and hilite default to the shape's rectangle. Source 3 is that rectangle
             // moved by the skin-wide down=0 20, so 3 + 20 = 23 and 13 + 20 = 33.
             EXPECT_EQ(s.controls[0].sources[0].rect, (SkinRect{2, 3, 12, 13}));
             EXPECT_EQ(s.controls[0].sources[1].rect, (SkinRect{2, 3, 12, 13}));
             EXPECT_EQ(s.controls[0].sources[3].rect, (SkinRect{2, 23, 12, 33}));
         }},
        {"continued line joins with one blank", "action=1 \\\n   2",
         [](const TSkin& s) { EXPECT_EQ(s.controls[0].action, "1 2"); }},
        {"kind defaults and action fallbacks",
         "name=n\n.\nonaction=a\noffaction=b\n.\naction=x\naction1=y\n.\nrelaction=r",
         [](const TSkin& s) {
             // A control that has only a name takes it as both action and action1, and is a
             // button. onaction/offaction make a statebutton, an explicit action1 is kept, and
             // relaction makes a simple control.
             EXPECT_EQ(s.controls[0].action, "n");
             EXPECT_EQ(s.controls[0].action1, "n");
             EXPECT_EQ(s.controls[0].kind, SkinCtlKind::button);
             EXPECT_EQ(s.controls[1].kind, SkinCtlKind::statebutton);
             EXPECT_EQ(s.controls[2].action1, "y");
             EXPECT_EQ(s.controls[3].kind, SkinCtlKind::simple);
         }},
        {"gradient states default to normal; colour states to black",
         "fill=gradient\nnormal=#FF0000 1 2 3\n.\nfill=color\nnormal=#0000FF",
         [](const TSkin& s) {
             // normal gives four corner colours with the bytes swapped: #FF0000 reads 0x0000FF and
             // "3" reads 3 << 16. State 2 was not given, so it copies normal.
             EXPECT_EQ(s.controls[0].gradients[2][0], 0x0000FFu);
             EXPECT_EQ(s.controls[0].gradients[2][3], 3u << 16);
             // #0000FF reads as 0xFF0000. State 1 was not given and stays 0, which is black.
             EXPECT_EQ(s.controls[1].colors[0], 0xFF0000u);
             EXPECT_EQ(s.controls[1].colors[1], 0u);
         }},
        {"sizes are clamped, rollup below 1 is 26",
         "..\ndefsize=100000 -5\nminsize=99999 2\nrollup=0",
         [](const TSkin& s) {
             // defsize 100000 and minsize 99999 clamp to kMaxSkinSize, and −5 clamps to 1. A
             // rollup of 0 falls back to the default height.
             EXPECT_EQ(s.defSize, QSize(kMaxSkinSize, 1));
             EXPECT_EQ(s.minSize, QSize(kMaxSkinSize, 2));
             EXPECT_EQ(s.rollupHeight(), kDefaultRollupHeight);
         }},
        {"region and anchor point",
         "shape=rect 0 0 11 5\n.\npoint=!1 2\n..\nregion=0 0 !0 0 !0 !0 7",
         [](const TSkin& s) {
             // Control 0 has no point key and anchors at (0 + 11) / 2 = 5 and (0 + 5) / 2 = 2. The
             // skin-wide point=!1 2 gives 300 − 1 = 299. The region's seven numbers give three
             // points, the odd one dropped.
             EXPECT_EQ(s.anchorPoint(s.controls[0], kClient), QPoint(5, 2));
             EXPECT_EQ(s.anchorPoint(s.controls[1], kClient), QPoint(299, 2));
             EXPECT_EQ(s.region.size(), 3u);
         }},
    };
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        const SkinLoadResult result = skinFromText(edge.description);
        ASSERT_TRUE(result) << result.error;
        edge.check(*result.skin);
    }
}

TEST(SkinFormat, FontValue) {
    // The quoted face keeps its blank. 9 pt × 96 / 72 = 12 px, stored negated as −12, and "bi"
    // sets bold and italic.
    const SkinFont font = readFont(splitSkinTokens("\"Arial Narrow\", 9, bi"));
    EXPECT_EQ(font, (SkinFont{"Arial Narrow", -12, true, true, false}));
    // 10 × 96 / 72 = 13.33, which rounds to 13. Capital style letters are not matched, so "BU"
    // sets no style.
    EXPECT_EQ(readFont(splitSkinTokens("Sans 10 BU")).height, -13);  // 13.33 rounds down
    EXPECT_FALSE(readFont(splitSkinTokens("Sans 10 BU")).bold);      // style letters are lower case
    // 2e9 points becomes a pixel height far past the bound and is clamped to −16384.
    EXPECT_EQ(readFont(splitSkinTokens("Sans 2000000000")).height, -16384);
}

TEST(SkinFormat, TokensAndNumbers) {
    // Blanks, ',', ';', '(', ')', '.' and '_' all separate tokens, so "1.5" splits into "1" and
    // "5". A doubled quote inside quotes stands for one quote, and an empty quoted string yields
    // no token at all.
    EXPECT_EQ(splitSkinTokens(" a,b;(c) \"x y\"  \"say \"\"hi\"\"\" 1.5 _ "),
              (SkinTokens{"a", "b", "c", "x y", "say \"hi\"", "1", "5"}));
    EXPECT_EQ(splitSkinTokens("\"\" , \"\""), SkinTokens{});

    struct Number {
        const char* token;
        int32_t value;
        bool fromFar;
    };
    // '!' sets fromFar. '#', '$', "0x" and "0X" mark hex, and "#FFFFFFFF" wraps to −1 in 32 bits.
    // More than eight hex digits, decimals outside int32, trailing letters, a bare prefix, a sign
    // before '#' and a doubled sign all read as 0.
    const Number numbers[] = {
        {"42", 42, false},        {"-7", -7, false},
        {"!20", 20, true},        {"!-3", -3, true},
        {"#ff", 255, false},      {"$1F", 31, false},
        {"0x10", 16, false},      {"0XaB", 171, false},
        {"!#10", 16, true},       {"#FFFFFFFF", -1, false},
        {"#123456789", 0, false}, {"2147483647", 2147483647, false},
        {"2147483648", 0, false}, {"-2147483649", 0, false},
        {"12abc", 0, false},      {"", 0, false},
        {"!", 0, true},           {"#", 0, false},
        {"-#5", 0, false},        {"--1", 0, false},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.token);
        const SkinNumber number = parseSkinNumber(n.token);
        EXPECT_EQ(number.value, n.value);
        EXPECT_EQ(number.fromFar, n.fromFar);
    }
    // Because '.' separates tokens, "1.5" read as a point gives (1, 5).
    EXPECT_EQ(readPoint(splitSkinTokens("1.5"), 0), QPoint(1, 5));
}

TEST(SkinFormat, ColourBytesSwapAndTopByteStays) {
    // The lowest and third bytes swap and the top byte stays: $7F112233 becomes 0x7F332211, and
    // decimal 255 (0x0000FF) becomes 0xFF0000. toQColor reverses the swap, giving red 255, green
    // 128, blue 0.
    EXPECT_EQ(readColor("#FF8000"), 0x0080FFu);
    EXPECT_EQ(readColor("$7F112233"), 0x7F332211u);
    EXPECT_EQ(readColor("255"), 0xFF0000u);
    EXPECT_EQ(readColor(""), 0u);
    EXPECT_EQ(toQColor(readColor("#FF8000")), QColor(255, 128, 0));
}

TEST(SkinFormat, TokenizerCacheGivesTheSameResults) {
    // Asking twice for the same text must give equal tokens, whether or not the second call is
    // served from what the tokenizer kept.
    SkinTokenizer tokenizer;
    EXPECT_EQ(tokenizer.tokens("a b"), (SkinTokens{"a", "b"}));
    EXPECT_EQ(tokenizer.tokens("a b"), (SkinTokens{"a", "b"}));
    EXPECT_EQ(tokenizer.tokens("c"), SkinTokens{"c"});
    EXPECT_EQ(tokenizer.tokens(""), SkinTokens{});
}

// Returns a one-line "<unreadable>" marker when the reader yields nothing, so that failure shows
// up in the comparison.
std::vector<std::string> linesOf(const SkinHome& home, const std::string& relative) {
    return readDescriptionLines(home.skins() + "/" + relative, home.skins())
        .value_or(std::vector<std::string>{"<unreadable>"});
}

TEST(SkinFormat, IncludesNestAndSkipMissingOnes) {
    const SkinHome home;
    // Each INC: line is replaced in place by the included file's lines, and a missing include is
    // skipped. Paths resolve from the including file's folder, with '\\' accepted and case
    // ignored: Parts\\Inner.SKN finds parts/inner.skn, whose ../common.skn resolves from parts.
    home.write("s/main.skn", "a=1\nINC:missing.skn\nINC:Parts\\Inner.SKN\nz=9");
    home.write("s/parts/inner.skn", "b=2\nINC:../common.skn");
    home.write("s/common.skn", "c=3");
    EXPECT_EQ(linesOf(home, "s/main.skn"), (std::vector<std::string>{"a=1", "b=2", "c=3", "z=9"}));
}

TEST(SkinFormat, IncludeChainsEndAtCyclesAndDepth) {
    const SkinHome home;
    // A file including itself, or a two-file loop, stops at the first repeat, so each file's lines
    // appear only once.
    home.write("s/self.skn", "x\nINC:self.skn\ny");
    EXPECT_EQ(linesOf(home, "s/self.skn"), (std::vector<std::string>{"x", "y"}));
    home.write("s/a.skn", "a\nINC:b.skn");
    home.write("s/b.skn", "b\nINC:a.skn");
    EXPECT_EQ(linesOf(home, "s/a.skn"), (std::vector<std::string>{"a", "b"}));
    // A chain of 30 distinct files: the top file and 16 levels of includes.
    for (int i = 0; i < 30; ++i)
        home.write("d/" + std::to_string(i) + ".skn",
                   std::to_string(i) + "\nINC:" + std::to_string(i + 1) + ".skn");
    // The chain is cut off after kMaxIncludeDepth levels, so the lines are the top file's plus one
    // per level, and the last is the deepest file's number.
    const std::vector<std::string> lines = linesOf(home, "d/0.skn");
    ASSERT_EQ(lines.size(), size_t(kMaxIncludeDepth + 1));
    EXPECT_EQ(lines.back(), std::to_string(kMaxIncludeDepth));
}

TEST(SkinFormat, IncludesStayInsideTheSkinsFolder) {
    const SkinHome home;
    namespace fs = std::filesystem;
    // Each include here is refused: a path out of skins, a symlink to a file outside, a FIFO, a
    // file one byte over kMaxSkinFileSize, an absolute path, and "." (a folder). Only ok=1
    // survives.
    std::ofstream(home.home() + "/secret.skn") << "secret=1";
    fs::create_symlink(home.home() + "/secret.skn", home.skins() + "/link.skn");
    ASSERT_EQ(mkfifo((home.skins() + "/fifo.skn").c_str(), 0600), 0);
    home.write("big.skn", std::string(kMaxSkinFileSize + 1, 'x'));
    home.write("s/main.skn",
               "INC:../../secret.skn\nINC:..\\link.skn\nINC:../fifo.skn\nINC:../big.skn\n"
               "INC:/etc/passwd\nINC:.\nok=1");
    EXPECT_EQ(linesOf(home, "s/main.skn"), std::vector<std::string>{"ok=1"});
}

TEST(SkinFormat, SkinNamesResolveInsideSkinsOnly) {
    const SkinHome home;
    home.writeMainSkin("default");
    home.writeMainSkin("Blue");
    std::filesystem::create_directories(home.home() + "/outside");
    home.write("plain.skn", "x=1");
    // Only folders holding a main skin are listed, in byte order, so "Blue" comes before
    // "default". The plain file and the folder outside skins are excluded.
    EXPECT_EQ(skinNames(home.home()), (std::vector<std::string>{"Blue", "default"}));
    EXPECT_EQ(skinFolder(home.home(), "DEFAULT"), home.skins() + "/default");
    EXPECT_EQ(skinFolder(home.home(), "blue"), home.skins() + "/Blue");
    std::filesystem::create_directories(home.skins() + "/mixed");
    std::filesystem::create_directories(home.skins() + "/Mixed");
    // When two folders differ only in case, an exact match wins; otherwise the first in byte order
    // wins, and 'M' sorts before 'm'.
    EXPECT_EQ(skinFolder(home.home(), "mixed"), home.skins() + "/mixed");  // exact first
    EXPECT_EQ(skinFolder(home.home(), "MIXED"), home.skins() + "/Mixed");  // then by byte order
    // Refused are empty and dot names, paths with either separator or leading '/', a plain file,
    // and an absent folder. Loading a main skin refuses the same names.
    for (const char* refused : {"", ".", "..", "../outside", "..\\outside", "default/mini", "/tmp",
                                "plain.skn", "nothing"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(skinFolder(home.home(), refused));
        EXPECT_FALSE(loadMainSkin(home.home(), refused, false));
    }
}

TEST(SkinFormat, MainSkinFilesFallBackOneByOne) {
    const SkinHome home;
    home.writeMainSkin("default", "action=from-default");
    home.write("lean/main.skn", "action=from-lean");  // no bitmap, no compact form
    // "Lean" is found by case. lean has no main.bmp, so its description pairs with default's 40 ×
    // 20 bitmap.
    const SkinLoadResult normal = loadMainSkin(home.home(), "Lean", false);
    ASSERT_TRUE(normal) << normal.error;
    EXPECT_EQ(normal.skin->controls[0].action, "from-lean");
    EXPECT_EQ(normal.skin->defSize, QSize(40, 20));  // default's main.bmp
    // lean has no mini form, so both the compact description and the 30 × 10 bitmap come from
    // default's mini folder.
    const SkinLoadResult compact = loadMainSkin(home.home(), "lean", true);
    ASSERT_TRUE(compact) << compact.error;
    EXPECT_EQ(compact.skin->controls[0].action, "from-default");
    EXPECT_EQ(compact.skin->defSize, QSize(30, 10));
}

TEST(SkinFormat, SwitchKeepsTheCurrentSkinsWhenTheNewOneFails) {
    const SkinHome home;
    home.writeMainSkin("default", "action=d");
    home.writeMainSkin("good", "action=g");
    // The failing skins are an empty description, a non-picture bitmap with no description, a path
    // outside skins, and an absent folder.
    std::filesystem::create_directories(home.skins() + "/empty");
    home.write("empty/main.skn", "");
    home.write("badbmp/main.bmp", "not a picture");

    SkinSet skins(home.home());
    ASSERT_TRUE(skins.start("Good"));
    EXPECT_EQ(skins.name(), "good");
    // Kept as a shared owner, so the test can check that later switches neither replace this skin
    // nor free it.
    const std::shared_ptr<TSkin> before = skins.normal();
    for (const char* failing : {"empty", "badbmp", "../good", "missing"}) {
        SCOPED_TRACE(failing);
        const SkinSwitchResult result = skins.switchTo(failing);
        EXPECT_FALSE(result);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(skins.normal(), before);
        EXPECT_EQ(skins.name(), "good");
    }
    ASSERT_TRUE(skins.switchTo("default"));
    EXPECT_EQ(before->controls[0].action, "g");  // still alive for a window that holds it
    // A successful switch replaces the compact skin as well as the normal one.
    EXPECT_EQ(skins.compact()->controls[0].action, "d");
}

TEST(SkinFormat, StartUpFallsBackToDefaultAndFailsOnlyWithoutIt) {
    const SkinHome home;
    home.write("empty/main.skn", "");
    SkinSet skins(home.home());
    // Start-up falls back to default when the named skin fails, and fails only when default is
    // missing too, leaving no skin.
    EXPECT_FALSE(skins.start("empty"));
    EXPECT_FALSE(skins.normal());
    home.writeMainSkin("default");
    ASSERT_TRUE(skins.start("empty"));
    EXPECT_EQ(skins.name(), "default");
    EXPECT_TRUE(skins.normal() && skins.compact());
}

TEST(SkinFormat, SecondarySkinsLoadOrGiveNoSkin) {
    const SkinHome home;
    home.write("Window.skn", "action=caption\nfont=Sans 8\n..\nrollup=20");
    // A secondary skin needs its bitmap as well as its description; without the bitmap the load
    // fails.
    EXPECT_FALSE(loadSecondarySkin(home.home(), kWindowSkin));  // no window.bmp yet
    // The bitmap's format is found from its content: a PNG named .bmp serves.
    QImage picture(16, 8, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    ASSERT_TRUE(picture.save(QString::fromStdString(home.skins() + "/window.bmp"), "PNG"));
    const SkinLoadResult window = loadSecondarySkin(home.home(), kWindowSkin);
    ASSERT_TRUE(window) << window.error;
    // Lookup by action is exact and case-sensitive.
    EXPECT_EQ(window.skin->controlByAction("caption"), &window.skin->controls[0]);
    EXPECT_EQ(window.skin->controlByAction("Caption"), nullptr);
    EXPECT_EQ(window.skin->defSize, QSize(16, 8));
    EXPECT_EQ(window.skin->rollupHeight(), 20);

    const SkinLoadResult missing = loadSecondarySkin(home.home(), kDialogSkin);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.empty());
    // An empty description also gives no skin.
    home.write("sizewin.skn", "");
    EXPECT_FALSE(loadSecondarySkin(home.home(), kSizeableWindowSkin));
}

TEST(SkinFormat, DisplayFormatsReplaceTheFirstPlaceholderOnly) {
    // Only the first %s is replaced; any other % sequence, and any later %s, stays literally.
    EXPECT_EQ(applySkinFormat("[%s]", "01:05"), "[01:05]");
    EXPECT_EQ(applySkinFormat("%s%n", "01:05"), "01:05%n");
    EXPECT_EQ(applySkinFormat("%s%s %d", "x"), "x%s %d");
    EXPECT_EQ(applySkinFormat("100%", "x"), "100%");
}

TEST(SkinFormat, TextFitting) {
    // Font metrics need a GUI application to exist.
    test::ensureGuiApplication();
    const QFontMetrics metrics(QFont("DejaVu Sans", 10));
    const QString title = QStringLiteral("A rather long window title");
    // A zero width gives an empty string, and a width that fits keeps the whole title.
    EXPECT_EQ(fitText(title, 0, metrics), QString());
    EXPECT_EQ(fitText(title, 10000, metrics), title);
    const int width = metrics.horizontalAdvance(QStringLiteral("A rather..."));
    const QString fitted = fitText(title, width, metrics);
    EXPECT_TRUE(fitted.endsWith("...") && title.startsWith(fitted.chopped(3)));
    EXPECT_LE(metrics.horizontalAdvance(fitted), width);
    // Adding the next character back before "..." would overflow the width, so the fitted prefix
    // is the longest that fits.
    EXPECT_GT(metrics.horizontalAdvance(title.left(fitted.size() - 2) + "..."), width);
    // Any positive width too narrow for text still gives "...", even though it is wider than 1
    // pixel.
    EXPECT_EQ(fitText(title, 1, metrics), QStringLiteral("..."));
}

// Plain bitmaps take our own decoder, everything else Qt's readers: either
// way the picture must be the one Qt reads from the file.
TEST(SkinFormat, BitmapsReadAsQtReadsThem) {
    const SkinHome home;
    // A width of 37 leaves rows needing padding in both the 24-bit and the 8-bit BMP.
    QImage picture(37, 11, QImage::Format_RGB32);  // odd width: padded rows
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7, y * 23, x ^ y));
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
    struct Case {
        const char* file;
        QImage image;
        const char* format;
    } const cases[] = {
        {"rgb24.bmp", picture, "BMP"},
        {"indexed.bmp", indexed, "BMP"},
        {"argb32.bmp", picture.convertToFormat(QImage::Format_ARGB32), "BMP"},
        {"png-named.bmp", picture, "PNG"},
        {"picture.png", picture, "PNG"},
    };
    for (const Case& c : cases) {
        const std::string path = home.skins() + "/" + c.file;
        ASSERT_TRUE(c.image.save(QString::fromStdString(path), c.format)) << c.file;
        const std::optional<QImage> ours = loadSkinBitmap(path);
        ASSERT_TRUE(ours) << c.file;
        // Qt's own read is converted to the format ours returned, so only the pixels are compared.
        const QImage qts = QImage(QString::fromStdString(path)).convertToFormat(ours->format());
        EXPECT_EQ(*ours, qts) << c.file;
        EXPECT_TRUE(ours->format() == QImage::Format_RGB32 ||
                    ours->format() == QImage::Format_ARGB32_Premultiplied)
            << c.file;
    }
    std::string error;
    // Starts with the BMP signature but holds no valid picture. The error must name the file.
    const std::string damaged = home.write("damaged.bmp", "BM not a picture");
    EXPECT_FALSE(loadSkinBitmap(damaged, &error));
    EXPECT_NE(error.find("damaged.bmp"), std::string::npos) << error;
}

}  // namespace
}  // namespace sv::skin
