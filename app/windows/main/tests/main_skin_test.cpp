// The skinned main window in one process: its two forms and their places,
// the time labels through the skin's formats, labels the skin hides, skin
// buttons that drive the player through the command language, and the
// window's side of play sequencing: titles, their clicks, the seek bar, the
// labels held while seeking, drops, and a screenshot with the default skin. The test
// program lives in its own bin folder beside a plugins folder, so the engine
// it starts finds the real WAV decoder; sound goes to the null sink.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <thread>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/controls/process_window_state.h"
#include "app/controls/s_label.h"
#include "app/core/sequencer.h"
#include "app/core/stored_settings.h"
#include "app/dialogs/inplace_edit_wnd.h"
#include "app/shell/message_bridge.h"
#include "app/skin/tests/skin_fixture.h"
#include "app/windows/main/main_window.h"
#include "app/windows/main/seek_bar.h"
#include "app/windows/main/time_display.h"
#include "platform/host.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace sv::app;
namespace fs = std::filesystem;

// Creates one QApplication on the offscreen platform, so window tests need no display, and later
// fixtures reuse it. argc and argv are static because QApplication keeps references to them for as
// long as it lives.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_main_window_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    // The platform has to be chosen before QApplication is constructed; setting it afterwards
    // would not take effect.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: from an exit handler it would run after Qt's own
    // global objects (the input devices) are gone.
    new QApplication(argc, argv);
}

// The per-user folder and the registry store, once per process: the engine's
// configuration store finds its folder once.
const sv::test::TempDir& userFolders() {
    static sv::test::TempDir folders;
    // The lambda runs only on the first call in the process, so every test after it shares the
    // same home, config folder and stored settings.
    static const bool set = [] {
        fs::create_directories(folders.file("home"));
        setenv("SONVEL_HOME", folders.file("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folders.file("config").c_str(), 1);
        // The null sink and SDL's dummy driver keep playback silent and independent of the
        // machine's audio devices.
        setenv("SVDSP_SINK", "null", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return true;
    }();
    (void)set;
    return folders;
}

template <typename Done>
bool processEventsUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    // Events are processed in slices of up to 20 ms until done() holds or 20 s have passed.
    while (!done() && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // done() is asked once more, so a condition that became true during the last slice still
    // counts as success.
    return done();
}

// 8 kHz mono 16-bit: a minute of tone stays small.
std::string writeWav(const std::string& path, int milliseconds) {
    // 65000 ms gives 8000 * 65000 / 1000 = 520000 frames. The product is unsigned 32-bit, which
    // holds durations up to 536870 ms; the longest file here is 245000 ms.
    const uint32_t rate = 8000, frames = rate * uint32_t(milliseconds) / 1000;
    std::string out = "RIFF";
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&out](uint16_t v) {
        out += char(v & 0xff);
        out += char(v >> 8);
    };
    // The RIFF size counts the 36 header bytes that follow this field plus 2 bytes per frame of
    // samples.
    put32(36 + frames * 2);
    out += "WAVEfmt ";
    // A 16-byte PCM fmt chunk: format 1, one channel, 8000 Hz, 16000 bytes a second, 2-byte frames
    // of 16 bits.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(frames * 2);
    // A square wave, 20 samples high and 20 low, which is 200 Hz at 8 kHz. -3000 cast to uint16_t
    // keeps its two's-complement bytes.
    for (uint32_t i = 0; i < frames; ++i) put16(uint16_t((i % 40) < 20 ? 3000 : -3000));
    std::ofstream(path, std::ios::binary) << out;
    return path;
}

// Normal form 300 x 80, compact 300 x 24. The play button's alternate
// action is "stop", so a right click stops.
constexpr std::string_view kNormalSkin = R"(
shape=full
fill=color
normal=#202020
.
action=play
action1=stop
shape=rect 10 50 40 70
fill=color
normal=#404040
.
action=stop
shape=rect 50 50 80 70
fill=color
normal=#404040
.
action=l1
type=control
shape=rect 10 5 200 20
.
action=l2
type=control
shape=rect 10 25 200 40
invis=0
.
action=pos
type=control
shape=rect 210 5 290 20
format=%s%n
.
action=total
type=control
shape=rect 210 25 290 40
format=[%s]
.
action=pltotal
type=control
shape=rect 210 45 290 60
format=%s%s
.
action=tb
type=control
shape=rect 100 72 300 78
fill=color
normal=#101010
down=#E08020
..
defsize=300 80
)";

// The compact form has only the pos control, so every other label is hidden while the window is
// compact.
constexpr std::string_view kCompactSkin = R"(
shape=full
fill=color
normal=#303030
.
action=pos
type=control
shape=rect 4 4 80 20
..
defsize=300 24
)";

// Each test gets fresh skin folders, the default skin and its mini compact form, plus its own file
// folder. The settings and the QApplication are shared across the process, so tests store the
// settings they depend on before they start.
class MainSkin : public ::testing::Test {
  protected:
    MainSkin() {
        ensureApplication();
        userFolders();
        home_.write("default/main.skn", kNormalSkin);
        home_.writeBitmap("default/main.bmp", 8, 8);
        home_.write("default/mini/main.skn", kCompactSkin);
        home_.writeBitmap("default/mini/main.bmp", 8, 8);
    }

    // Starts the main window on `arguments` (paths and switches).
    TMainWnd& start(const std::vector<std::string>& arguments) {
        StartupContext context;
        context.switches = Switches(arguments);
        context.executablePath = sv::executablePath();
        context.perUserFolder = userFolders().file("home");
        context.workingFolder = fs::current_path().string();
        context.skinHome = home_.home();
        context.engineTarget = bridge_.target();
        window_ = std::make_unique<TMainWnd>(std::move(context));
        // FormCreate performs the window's start-up. The wait then requires the window to be
        // exposed on the offscreen platform and fails the test if it is not.
        window_->FormCreate();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        return *window_;
    }

    QString labelText(const char* name) const {
        return window_->findChild<sv::controls::TSLabel*>(name)->caption();
    }

    // The control's anchor point for the current layout, in window coordinates; tests click there
    // to press a skin button.
    QPoint centreOf(std::string_view action) const {
        const auto& skin = *window_->skin();
        return skin.anchorPoint(*skin.controlByAction(action), window_->layoutRect());
    }

    sv::skin::test::SkinHome home_;
    sv::test::TempDir files_;
    // Engine messages that arrive before window_ exists are dropped by the null check.
    MessageBridge bridge_{[this](const EngineMessage& message) {
        if (window_) window_->handleEngineMessage(message);
    }};
    std::unique_ptr<TMainWnd> window_;
};

// Each form's place is stored when the window leaves it. So with the normal form at (100,120) and
// the compact one at (250,40), every rollup brings back the other form at its own place and size.
TEST_F(MainSkin, RollupTwiceReturnsToTheSamePlaceAndHeight) {
    TMainWnd& window = start({"/stop"});
    ASSERT_EQ(window.windowState(), 0);
    EXPECT_EQ(window.size(), QSize(300, 80)) << "the skin's default size";
    window.move(100, 120);
    EXPECT_EQ(window.runCommand("rollup", 0), "ok");
    EXPECT_EQ(window.windowState(), 1);
    EXPECT_EQ(window.size(), QSize(300, 24));
    window.move(250, 40);
    window.runCommand("rollup", 0);
    EXPECT_EQ(window.windowState(), 0);
    EXPECT_EQ(window.geometry(), QRect(100, 120, 300, 80));
    window.runCommand("rollup", 0);
    EXPECT_EQ(window.geometry(), QRect(250, 40, 300, 24)) << "each form keeps its own place";
    // An even number of rollups leaves the stored winstate at 0 for the tests that follow, which
    // share the settings.
    window.runCommand("rollup", 0);
}

// ontop flips the current form's flag and stores it under that form's key. The compact form, with
// nothing stored for it, defaults to on top. Going back to the normal form restores its stored
// setting, and sv::controls::alwaysOnTop() follows each change.
TEST_F(MainSkin, OntopIsKeptPerFormAndSharedWithTheOtherWindows) {
    TMainWnd& window = start({"/stop"});
    auto onTop = [&] { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    ASSERT_FALSE(onTop()) << "the normal form is not on top by default";
    window.runCommand("ontop", 0);
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(sv::controls::alwaysOnTop());
    EXPECT_TRUE(window.isVisible()) << "changing the flag keeps the window shown";
    window.runCommand("ontop", 0);
    EXPECT_FALSE(onTop());
    window.runCommand("rollup", 0);
    EXPECT_TRUE(onTop()) << "the compact form is on top by default";
    window.runCommand("rollup", 0);
    EXPECT_FALSE(onTop()) << "the normal form's own setting came back";
    EXPECT_FALSE(sv::controls::alwaysOnTop());
}

// pos is formatted with %s%n and pltotal with %s%s. Only the first %s takes the value; the rest
// shows as written. With nothing open, every label shows kNoTimeText.
TEST_F(MainSkin, TimesGoThroughTheSkinsFormatWithOnlyTheFirstPercentSReplaced) {
    const std::string dashes(kNoTimeText);
    TMainWnd& window = start({"/stop"});
    window.showTimes();
    EXPECT_EQ(labelText("total").toStdString(), "[" + dashes + "]");
    EXPECT_EQ(labelText("pos").toStdString(), dashes + "%n") << "shown as written";
    EXPECT_EQ(labelText("pltotal").toStdString(), dashes + "%s");

    // Once the engine reports the length, a 65000 ms file shows a total of 01:05. pos keeps its %n
    // tail whatever the position.
    window.runCommand("enqstart:" + writeWav(files_.file("a.wav"), 65000), 0);
    ASSERT_TRUE(processEventsUntil([&] { return window.session().lengthMs() > 0; }));
    window.showTimes();
    EXPECT_EQ(labelText("total"), "[01:05]");
    EXPECT_TRUE(labelText("pos").endsWith("%n")) << labelText("pos").toStdString();
}

// Below one hour the text is mm:ss; from 3600000 ms on it is h:mm:ss, with no cap on the hours,
// and negative times show as zero. Worked examples: 3753000 ms is 1 h 2 min 33 s, and 2^40 ms,
// which is 1099511627 whole seconds, comes to 305419 h 53 min 47 s.
TEST(TimeDisplay, APlaylistsLengthShowsHoursOnlyFromTheFirstHourOn) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00"},
        {-5, "00:00"},
        {3599999, "59:59"},
        {3600000, "1:00:00"},
        {3753000, "1:02:33"},
        {360000000, "100:00:00"},
        {int64_t(1) << 40, "305419:53:47"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(playlistTimeText(ms), text) << ms;
}

// The tb control spans 100 72 300 78, so the bar is 200 x 6 at (100,72). With max 1000 and pos 250
// the filled width is a quarter of 200, which is 50 px. Window x 100 to 149 therefore shows the
// down colour, and from 150 on the normal colour shows.
TEST_F(MainSkin, TheSeekBarFillsWithTheBarsPressedLookUpToThePosition) {
    TMainWnd& window = start({"/stop"});
    auto* bar = window.findChild<SeekBar*>("tb");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(100, 72, 200, 6));
    // y 75 lies inside the bar's six rows. A fresh grab is taken for every sample, so repaints
    // after setPos are seen.
    const auto colourAt = [&](int x) { return window.grab().toImage().pixelColor(x, 75); };
    EXPECT_EQ(colourAt(105), QColor("#101010")) << "nothing open: an empty bar";
    bar->setMax(1000);
    bar->setPos(250);
    EXPECT_EQ(bar->filledWidth(), 50);
    EXPECT_EQ(colourAt(105), QColor("#E08020"));
    EXPECT_EQ(colourAt(149), QColor("#E08020"));
    EXPECT_EQ(colourAt(150), QColor("#101010"));
    EXPECT_EQ(colourAt(295), QColor("#101010"));
}

// The edited skin sets l2's invis to 1 and adds a vis control with total=1 and pos=0. That hides
// l2 and total, while pos stays visible because its key is 0. After rollup only pos exists in the
// compact skin, so l1 is hidden there.
TEST_F(MainSkin, InvisOrTheVisControlsKeyHidesALabel) {
    std::string skin(kNormalSkin);
    skin.replace(skin.find("invis=0"), 7, "invis=1");
    // The new vis control goes in after tb, ahead of the closing .. and defsize.
    skin.insert(skin.find(".."), ".\naction=vis\nshape=rect 0 0 0 0\ntotal=1\npos=0\n");
    home_.write("default/main.skn", skin);
    TMainWnd& window = start({"/stop"});
    const std::vector<std::pair<const char*, bool>> expected = {
        {"l1", true}, {"l2", false}, {"pos", true}, {"total", false}, {"pltotal", true}};
    for (const auto& [name, visible] : expected)
        EXPECT_EQ(window.findChild<sv::controls::TSLabel*>(name)->isVisible(), visible) << name;
    EXPECT_TRUE(window.findChild<sv::controls::TSLabel*>("pos")->seeThrough())
        << "without a colour of its own a label shows the skin behind it";
    window.runCommand("rollup", 0);
    EXPECT_FALSE(window.findChild<sv::controls::TSLabel*>("l1")->isVisible())
        << "no control in the compact form";
    EXPECT_TRUE(window.findChild<sv::controls::TSLabel*>("pos")->isVisible());
    window.runCommand("rollup", 0);
}

// "other" finds the folder Other, so names match regardless of case. Each failing name returns
// failed and leaves skin() as it was: an empty description, a missing folder, a path containing
// .., and an empty name. Other has no mini form, so its compact form is the default skin's 300 x
// 24.
TEST_F(MainSkin, ASkinThatFailsToLoadLeavesTheSkinsInUse) {
    home_.write("Other/main.skn", "shape=full\n..\ndefsize=200 50\n");
    home_.writeBitmap("Other/main.bmp", 8, 8);
    home_.write("broken/main.skn", "");  // an empty description loads nothing
    home_.writeBitmap("broken/main.bmp", 8, 8);
    TMainWnd& window = start({"/stop"});
    EXPECT_EQ(window.runCommand("skin:other", 0), "ok");
    EXPECT_EQ(window.size(), QSize(200, 50)) << "case-insensitive name, normal form shown";
    const auto inUse = window.skin();
    for (const char* name : {"broken", "missing", "../skins/Other", ""}) {
        EXPECT_EQ(window.runCommand(std::string("skin:") + name, 0), "failed") << name;
        EXPECT_EQ(window.skin(), inUse) << name;
    }
    window.runCommand("rollup", 0);
    EXPECT_EQ(window.size(), QSize(300, 24)) << "the compact form fell back to the default's";
    window.runCommand("rollup", 0);
}

TEST_F(MainSkin, PlayAndStopButtonsDriveThePlayer) {
    // With /stop the window starts with the file in its list, but nothing plays and no stream is
    // open.
    TMainWnd& window = start({"/stop", writeWav(files_.file("b.wav"), 30000)});
    ASSERT_FALSE(window.session().playWanted());
    ASSERT_FALSE(window.session().streamOpen());

    // playWanted turns true at the click, before the stream has opened; the wait that follows is
    // for the open.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf("play"));
    EXPECT_TRUE(window.session().playWanted());
    ASSERT_TRUE(processEventsUntil([&] { return window.session().streamOpen(); }));

    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf("stop"));
    EXPECT_FALSE(window.session().playWanted());

    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf("play"));
    EXPECT_TRUE(window.session().playWanted());
    // The right button runs action1, which is stop. That clears playWanted but leaves the opened
    // stream in place.
    QTest::mouseClick(&window, Qt::RightButton, {}, centreOf("play"));
    EXPECT_FALSE(window.session().playWanted()) << "the right button runs action1";
    EXPECT_TRUE(window.session().streamOpen()) << "stopping keeps the stream";
}

// ---- Play sequencing on the window -------------------------------------------

sv::controls::TSLabel& labelOf(TMainWnd& window, const char* name) {
    return *window.findChild<sv::controls::TSLabel*>(name);
}

// A click at `x` of a label's middle row.
void clickLabel(sv::controls::TSLabel& label, Qt::MouseButton button, int x) {
    QTest::mouseClick(&label, button, {}, QPoint(x, label.height() / 2));
}

// l2Group is stored as false first, because the settings outlive each test. A left click counts
// only between textLeft and textLeft + textWidth. With l2Group on, l2 shows the group, a dash
// wrapped in two marker characters, and the file; plainText is the same text without the markers.
TEST_F(MainSkin, TitlesShowGroupAndFileAndTheFileLineTakesTheGroupByAClickOnItsText) {
    storeBool("l2Group", false);
    TMainWnd& window = start({"/stop", writeWav(files_.file("Morning.wav"), 3000)});
    ASSERT_TRUE(window.session().hasSequencer());
    auto& l1 = labelOf(window, "l1");
    auto& l2 = labelOf(window, "l2");
    const QString file = l2.caption();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(l1.caption().isEmpty()) << "the root line's description";
    // The miss below clicks 5 px right of the text, and that point must still fall inside the
    // label.
    ASSERT_LT(l2.textWidth(), l2.width() - 10) << "room beside the text";

    clickLabel(l2, Qt::LeftButton, l2.textLeft() + l2.textWidth() + 5);
    EXPECT_EQ(l2.caption(), file) << "a click beside the text does nothing";
    clickLabel(l2, Qt::LeftButton, l2.textLeft() + 1);
    EXPECT_TRUE(configBool("l2Group", 0));
    EXPECT_EQ(l2.caption(), l1.caption() + QString::fromUtf8("  \x01\u2014\x02  ") + file);
    EXPECT_EQ(l2.plainText(), l1.caption() + QString::fromUtf8("  \u2014  ") + file);
    clickLabel(l2, Qt::LeftButton, l2.textLeft() + 1);
    EXPECT_FALSE(configBool("l2Group", 0));
    EXPECT_EQ(l2.caption(), file);
}

// The editor opens on the current file line's own description and is keyed by that line's name,
// which is the file's path. close() ends it, so later tests start with no editor open.
TEST_F(MainSkin, ARightClickOnTheFileTitleEditsTheLinesDescription) {
    TMainWnd& window = start({"/stop", writeWav(files_.file("Evening.wav"), 3000)});
    auto& l2 = labelOf(window, "l2");
    clickLabel(l2, Qt::RightButton, l2.textLeft() + 1);
    auto* editor = sv::dialogs::TInplaceEditWnd::current();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(
        editor->editor().text().toStdString(),
        plGetDesc(window.session().sequencer().playlist(), window.session().sequencer().curFileN()))
        << "the line's own description";
    EXPECT_EQ(editor->key().toStdString(), files_.file("Evening.wav")) << "keyed by the name";
    editor->close();
}

// With remTime on, a 65 s file near its start shows -01:0x. The click rewrites pos at once,
// without waiting for a timer tick.
TEST_F(MainSkin, AClickOnThePositionTogglesRemainingTimeAtOnce) {
    storeBool("remTime", false);
    TMainWnd& window = start({writeWav(files_.file("c.wav"), 65000)});
    ASSERT_TRUE(processEventsUntil([&] { return window.session().lengthMs() > 0; }));
    window.showTimes();
    auto& pos = labelOf(window, "pos");
    ASSERT_FALSE(pos.caption().startsWith('-'));
    QTest::mouseClick(&pos, Qt::LeftButton, {}, QPoint(2, pos.height() / 2));
    EXPECT_TRUE(configBool("remTime", 0));
    EXPECT_TRUE(pos.caption().startsWith("-01:0")) << pos.caption().toStdString();
    QTest::mouseClick(&pos, Qt::LeftButton, {}, QPoint(2, pos.height() / 2));
    EXPECT_FALSE(configBool("remTime", 0));
}

// Half of a 60 s bar is 30 s. The press 4 px left of the middle, followed by a move to the middle,
// makes a drag, and pos shows the dragged time while showTimes leaves it alone. After the release
// the sequencer is seeking, and showTimes keeps 00:30 even 300 ms later. Once seeking ends the
// position is at least 29 s.
TEST_F(MainSkin, TheSeekBarSeeksWhenReleasedAndTheLabelsHoldWhileSeeking) {
    storeBool("remTime", false);
    TMainWnd& window = start({writeWav(files_.file("d.wav"), 60000)});
    auto* bar = window.findChild<SeekBar*>("tb");
    ASSERT_TRUE(
        processEventsUntil([&] { return window.session().lengthMs() > 0 && bar->isEnabled(); }));
    window.showTimes();
    auto& pos = labelOf(window, "pos");
    const QString before = pos.caption();
    ASSERT_TRUE(before.startsWith("00:0")) << before.toStdString();

    // Half-way along the bar: 30 s.
    const QPoint middle(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, middle - QPoint(4, 0));
    // The move is built by hand so that its buttons carry the held left button, which a drag
    // needs.
    QMouseEvent drag(QEvent::MouseMove, QPointF(middle), bar->mapToGlobal(QPointF(middle)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(bar, &drag);
    EXPECT_TRUE(pos.caption().startsWith("00:30")) << "the dragged position";
    window.showTimes();
    EXPECT_TRUE(pos.caption().startsWith("00:30")) << "the timer leaves it";
    QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(window.session().sequencer().seeking());
    // The stream moves on meanwhile; the labels wait for its answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.showTimes();
    EXPECT_TRUE(pos.caption().startsWith("00:30")) << pos.caption().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return !window.session().sequencer().seeking(); }));
    window.showTimes();
    EXPECT_GE(window.session().positionMs(), 29000);
    EXPECT_TRUE(pos.caption().startsWith("00:3")) << pos.caption().toStdString();
}

TEST_F(MainSkin, FilesDroppedOnTheWindowOpenAsOneListInTheirOrder) {
    TMainWnd& window = start({"/stop"});
    const std::string first = writeWav(files_.file("e1.wav"), 2000);
    const std::string second = writeWav(files_.file("e2.wav"), 2000);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(second)),
                  QUrl::fromLocalFile(QString::fromStdString(first))});
    QDragEnterEvent enter(QPoint(150, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(&window, &enter);
    // The enter has to be accepted, or the drop would never be delivered in a real drag.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(150, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(&window, &drop);
    Sequencer& sequencer = window.session().sequencer();
    ASSERT_EQ(sequencer.lineCount(), 3) << "a new list: the root and the two files";
    EXPECT_EQ(std::string(plGetName(sequencer.playlist(), 1)), second);
    EXPECT_EQ(std::string(plGetName(sequencer.playlist(), 2)), first);
    EXPECT_EQ(sequencer.curFileN(), 1);
}

// The main window in the default skin, playing, with the group on the file
// line and the times shown: build/screenshots/main_titles.png.
TEST_F(MainSkin, ScreenshotOfTheTitlesAndTimesInTheDefaultSkin) {
    storeBool("l2Group", true);
    storeBool("remTime", false);
    // Unlike start(), the skins here come from SONVEL_STAGE_DIR, so the picture shows the real
    // default skin. 245 s of tone and a wait past 1 s of play give a running position.
    StartupContext context;
    context.switches = Switches({writeWav(files_.file("Harbour Lights.wav"), 245000)});
    context.executablePath = sv::executablePath();
    context.perUserFolder = userFolders().file("home");
    context.workingFolder = fs::current_path().string();
    context.skinHome = SONVEL_STAGE_DIR;
    context.engineTarget = bridge_.target();
    window_ = std::make_unique<TMainWnd>(std::move(context));
    window_->FormCreate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_TRUE(processEventsUntil([&] { return window_->session().positionMs() > 1000; }));
    window_->showTimes();
    // A short wait lets the labels repaint before the grab.
    QTest::qWait(100);
    const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window_->grab().save(folder + "/main_titles.png"));
    // l2Group is stored as false again, for the tests that follow in this process.
    storeBool("l2Group", false);
}

}  // namespace
