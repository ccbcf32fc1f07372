// The pictures the build packs for the controls, in their layouts, and a
// screenshot of a dialog holding a few of every control for a person to
// judge (build/screenshots/controls.png).
#include <QDir>
#include <QPainter>
#include <QTest>

#include "app/controls/control_pictures.h"
#include "app/controls/knob.h"
#include "app/controls/my_button.h"
#include "app/controls/my_check_box.h"
#include "app/controls/my_frame.h"
#include "app/controls/my_group_box.h"
#include "app/controls/my_label.h"
#include "app/controls/my_slider.h"
#include "app/controls/paint_wnd.h"
#include "app/controls/process_window_state.h"
#include "app/controls/s_panel.h"
#include "app/controls/skin_window.h"
#include "app/controls/tests/control_fixture.h"
#include "app/controls/tests/window_fixture.h"

namespace sv::controls::test {
namespace {

using ControlPicturesTest = Controls;

// Reads the archive that the fixture's constructor loaded, so it fails at once if the staged
// archive was not found.
TEST_F(ControlPicturesTest, TheArchiveHoldsEveryPictureInItsLayoutWithMagentaClear) {
    const ControlPictures& p = controlPictures();
    ASSERT_TRUE(p.archiveFound);
    struct Case {
        const char* name;
        const QPixmap* pixmap;
    };
    const Case all[] = {{"button", &p.button},
                        {"check", &p.check},
                        {"knob", &p.knob},
                        {"slider_bk", &p.sliderBk},
                        {"slider_th", &p.sliderTh},
                        {"slider_bkh", &p.sliderBkh},
                        {"slider_thh", &p.sliderThh},
                        {"exclam", &p.exclam},
                        {"error", &p.error},
                        {"info", &p.info},
                        {"confirm", &p.confirm}};
    // The case name is streamed into the failure message, which tells which picture came out
    // empty.
    for (const Case& c : all) EXPECT_FALSE(c.pixmap->isNull()) << c.name;
    EXPECT_EQ(p.button.width(), 160);  // four 40-pixel frames
    // The check strip holds four square frames side by side, so its width splits evenly by four
    // and one frame is as wide as the strip is high, for example 64 by 16.
    EXPECT_EQ(p.check.width() % 4, 0);
    EXPECT_EQ(p.check.width() / 4, p.check.height());
    for (const QPixmap* misc : {&p.exclam, &p.error, &p.info, &p.confirm})
        EXPECT_EQ(misc->size(), QSize(40, 40));
    // The plain slider track stands upright, and its "h" twin below lies flat.
    EXPECT_GT(p.sliderBk.height(), p.sliderBk.width());  // vertical track
    EXPECT_GT(p.sliderBkh.width(), p.sliderBkh.height());
    // The knob's corners are magenta in the file and clear once read.
    const QImage knob = p.knob.toImage();
    EXPECT_EQ(qAlpha(knob.pixel(0, 0)), 0);
    // The centre must stay fully opaque, so only the magenta key colour turns clear, not the whole
    // picture.
    EXPECT_EQ(qAlpha(knob.pixel(knob.width() / 2, knob.height() / 2)), 255);
}

// A dialog-kind window of the default skin holding the controls.
class ControlsDialog : public TSkinWindow {
  public:
    // The font and palette are set before ApplySkin and build, so every control created afterwards
    // inherits the 11-pixel font and the light text colour.
    ControlsDialog() : TSkinWindow(0) {
        setWindowTitle("Playback options");
        QFont font("DejaVu Sans");
        font.setPixelSize(11);
        setFont(font);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, QColor(0xd8, 0xdc, 0xe0));
        setPalette(colours);
        client = new TSPanel(this);
        client->setObjectName("client");
        client->resize(360, 236);
        ApplySkin();
        build();
    }
    TSPanel* client;

  private:
    void build() {
        auto* group = new TMyGroupBox(client);
        group->setCaption("Start");
        group->setGeometry(10, 6, 166, 92);
        const char* options[] = {"Resume the last track", "Play from the top", "Stay stopped"};
        // All three boxes share group index 1, and only the first starts checked.
        for (int i = 0; i < 3; ++i) {
            auto* radio = new TMyCheckBox(group);
            radio->setGroupIndex(1);
            radio->setCaption(options[i]);
            radio->setGeometry(10, 20 + 22 * i, 150, 16);
            radio->setChecked(i == 0);
        }
        auto* repeat = new TMyCheckBox(client);
        repeat->setCaption("Repeat the playlist");
        repeat->setChecked(true);
        repeat->setGeometry(14, 108, 160, 16);
        auto* shuffle = new TMyCheckBox(client);
        shuffle->setCaption("Shuffle");
        shuffle->setGeometry(14, 130, 160, 16);
        // A disabled box is included so the screenshot shows its greyed look.
        auto* disabled = new TMyCheckBox(client);
        disabled->setCaption("Crossfade (no device)");
        disabled->setEnabled(false);
        disabled->setGeometry(14, 152, 160, 16);

        auto* frame = new TMyFrame(client);
        frame->setGeometry(188, 10, 162, 88);
        auto* knob = new TKnob(frame);
        // Centres the knob vertically in the 88-pixel frame: a knob 40 pixels high would sit at y
        // 24.
        knob->move(2, (frame->height() - knob->height()) / 2);
        knob->setPos(65);
        auto* balance = new TMySlider(frame);
        balance->setOrient(TSliderOrient::slVert);
        balance->setMin(-10);
        balance->setMax(10);
        balance->setMarkStep(5);
        balance->setGeometry(94, 8, 14, 72);
        auto* gain = new TMySlider(frame);
        gain->setOrient(TSliderOrient::slVert);
        gain->setMarkStep(10);
        gain->setPos(70);
        gain->setGeometry(124, 8, 14, 72);

        auto* volume = new TMySlider(client);
        volume->setMarkStep(10);
        volume->setPos(60);
        volume->setGeometry(250, 112, 100, 14);
        auto* volumeLabel = new TMyLabel(client);
        volumeLabel->setCaption("Volume");
        volumeLabel->setControl(volume);
        volumeLabel->setGeometry(188, 112, 162, 14);
        auto* seek = new TMySlider(client);
        // With mark step 0 and maximum 0, the seek bar draws as an empty track.
        seek->setMarkStep(0);
        seek->setMax(0);  // nothing open: no thumb
        seek->setGeometry(250, 134, 100, 14);
        auto* seekLabel = new TMyLabel(client);
        seekLabel->setCaption("Position");
        seekLabel->setControl(seek);
        seekLabel->setGeometry(188, 134, 162, 14);

        auto* pictures = new TPaintWnd(client);
        pictures->setGeometry(188, 156, 162, 40);
        // Draws the four 40 by 40 message icons 42 pixels apart, at x 0, 42, 84 and 126, so a
        // 2-pixel gap separates them.
        pictures->OnPaint = [](TPaintWnd& self, QPainter& painter) {
            const ControlPictures& p = controlPictures();
            const QPixmap* shown[] = {&p.info, &p.confirm, &p.exclam, &p.error};
            (void)self;
            for (int i = 0; i < 4; ++i) painter.drawPixmap(i * 42, 0, *shown[i]);
        };

        auto* eq = new TMyButton(client);
        eq->setKind(TButtonKind::bkOnOff);
        eq->setCaption("EQ");
        eq->setDown(true);
        eq->setGeometry(10, 204, 60, 24);
        auto* ok = new TMyButton(client);
        ok->setCaption("OK");
        ok->setDefault(true);
        ok->setGeometry(196, 204, 75, 24);
        auto* cancel = new TMyButton(client);
        cancel->setCaption("Cancel");
        cancel->setCancel(true);
        cancel->setGeometry(276, 204, 75, 24);
        cancel->setEnabled(true);
        // Focus goes to the Shuffle box, so the grabbed dialog shows one focused control.
        shuffle->setFocus();
    }
};

TEST_F(ControlPicturesTest, ScreenshotOfADialogWithEveryKindOfControl) {
    const char* stage = std::getenv("SONVEL_STAGE");
    // The skin home must be set before the dialog is constructed, because the constructor's
    // ApplySkin reads the skin.
    setSkinHome(stage ? stage : SONVEL_STAGE_HOME);
    {
        ControlsDialog dialog;
        ASSERT_NE(dialog.skin(), nullptr) << "the staged dialog frame";
        showAndWait(dialog);
        // The window is made active so the frame is grabbed in its active state.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const QString folder = QStringLiteral(SONVEL_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QImage shot = dialog.grab().toImage();
        EXPECT_TRUE(shot.save(folder + "/controls.png"));
        // The client shows the frame's colour through it, under the controls.
        const QPoint free = dialog.client->mapTo(&dialog, QPoint(180, 180));
        EXPECT_EQ(QColor(shot.pixel(free)), QColor("#1B1E23"));
    }
    // Clears the skin home so that later tests do not pick up this skin.
    setSkinHome({});
}

}  // namespace
}  // namespace sv::controls::test
