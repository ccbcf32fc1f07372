/*
 * Builds the world the skin window tests run in. The SkinWindow fixture makes a temporary home
 * holding three skin files with one frame description and a bitmap of button faces, points the
 * skin loader and the window position store at it, and undoes it all on teardown. FrameWindow adds
 * children named after the frame's `control` entries, records each action before the base class
 * carries it out, and finds controls by action. sendMouse and showAndWait deliver synthetic mouse
 * events and wait until a window is exposed.
 */
#include "app/controls/tests/window_fixture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/controls/process_window_state.h"
#include "app/controls/window_position.h"

namespace sv::controls::test {

namespace fs = std::filesystem;

namespace {

// One frame for all three descriptions: a gradient face, a header strip that
// lights while the window is active, the two pager strips, the caption, a
// roll-up and a close button from window.bmp, and three `control` entries.
constexpr const char* kFrame = R"(background
shape=full
fill=gradient
normal=#3A3D44 #3A3D44 #1C1E22 #1C1E22
.
header strip
action=header
type=simple
location=header
shape=rect 0 0 !0 3
fill=color
normal=#2A2C31
down=#FF9A3C
.
action=lpager
type=simple
location=lpager
shape=rect 0 26 4 !4
fill=color
normal=#2A2C31
down=#C8742E
.
action=rpager
type=simple
location=rpager
shape=rect !4 26 !0 !4
fill=color
normal=#2A2C31
down=#C8742E
.
action=caption
type=simple
fill=none
shape=rect 8 5 !44 21
font="DejaVu Sans" 9 b
upper=1
text=#FFB870
inactive=#8A8D94
.
action=rollup
action1=rollup-alt
shape=rect !40 6 !24 20
normal=0 0 16 14
hilite=16 0 32 14
down=32 0 48 14
.
action=close
action1=close-alt
shape=rect !22 6 !6 20
normal=48 0 64 14
hilite=16 0 32 14
down=32 0 48 14
.
action=status
type=control
shape=rect 10 !24 !10 !8
justify=r
text=#FF0000
color=#00FF00
.
action=swatch
type=control
shape=polygon 20 40 60 40 40 70
color=#0000FF
.
action=fancy
type=control
shape=rect 70 40 150 60
justify=c
shadow=1
font="DejaVu Sans" 12 i
..
rollup=20
color=#102030
)";

// Four 16 x 14 button faces: normal, hover, pressed, and the close face.
QImage buttonFaces() {
    // Four 16-pixel cells side by side, matching the 16 x 14 source rects the frame's buttons
    // name.
    QImage image(64, 14, QImage::Format_RGB32);
    image.fill(QColor("#1C1E22"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor faces[] = {QColor("#4A4E57"), QColor("#FF9A3C"), QColor("#B8601E"),
                            QColor("#5A4E57")};
    for (int i = 0; i < 4; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faces[i]);
        // Each face is inset by one pixel inside its cell.
        painter.drawRoundedRect(QRectF(i * 16 + 1, 1, 14, 12), 3, 3);
        painter.setPen(QPen(QColor("#F0F0F0"), 1.5));
        // The fourth cell gets a cross; the other three get a horizontal bar.
        if (i == 3) {
            painter.drawLine(QPointF(i * 16 + 5, 4), QPointF(i * 16 + 11, 10));
            painter.drawLine(QPointF(i * 16 + 11, 4), QPointF(i * 16 + 5, 10));
        } else {
            painter.drawLine(QPointF(i * 16 + 5, 7), QPointF(i * 16 + 11, 7));
        }
    }
    return image;
}

}  // namespace

SkinWindow::SkinWindow() {
    ensureOffscreenApplication();
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "skin-window-XXXXXX").string();
    home_ = mkdtemp(pattern.data());
    const fs::path skins = fs::path(home_) / "skins";
    fs::create_directories(skins);
    // The same frame is written under every skin name a window kind may load.
    for (const char* name : {"window.skn", "sizewin.skn", "dialog.skn"})
        std::ofstream(skins / name, std::ios::binary) << kFrame;
    buttonFaces().save(QString::fromStdString((skins / "window.bmp").string()), "BMP");
    // The skin home and the position store are set before any window is built, since a window
    // loads its skin in its constructor.
    setSkinHome(home_);
    store_ = std::make_unique<RegistryStore>(home_ + "/registry");
    setWindowPositionStore(store_.get());
}

SkinWindow::~SkinWindow() {
    // The store is detached before it is destroyed, so no global pointer is left aimed at a freed
    // store.
    setWindowPositionStore(nullptr);
    setSkinHome({});
    setHelpHook({});
    // The help hook and the always-on-top setting are process-wide, so they are reset for the
    // tests that follow.
    setAlwaysOnTop(false);
    store_.reset();
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing inside a destructor.
    fs::remove_all(home_, error);
}

// Windows created after this find no frame files and so run without a skin.
void SkinWindow::removeFrames() const {
    std::error_code error;
    fs::remove_all(fs::path(home_) / "skins", error);
}

// The children are created first and named after the frame's `control` actions; ApplySkin runs
// only once they exist.
FrameWindow::FrameWindow(int kind) : TSkinWindow(kind) {
    client = new TSPanel(this);
    client->setObjectName("client");
    client->resize(kClientSize);
    status = new QLabel("status", this);
    status->setObjectName("status");
    swatch = new TSPanel(this);
    swatch->setObjectName("swatch");
    fancy = new RecordingLabel(this);
    fancy->setObjectName("fancy");
    ApplySkin();
}

void FrameWindow::DoAction(const skin::TSkinCtl& control, bool alternate) {
    // An alternate request is recorded under the control's action1 name.
    actions.push_back({alternate ? control.action1 : control.action, alternate});
    TSkinWindow::DoAction(control, alternate);
}

int FrameWindow::indexOf(std::string_view action) const {
    // Gives -1 when the window has no skin.
    return skin() ? skin()->indexOfAction(action) : -1;
}

QPoint FrameWindow::centreOf(std::string_view action) const {
    // Assumes a skin and a control with this action; neither lookup is checked.
    return skin()->anchorPoint(*skin()->controlByAction(action), layoutRect());
}

void sendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
    // On release, no buttons are held. A move with NoButton is a hover, and any other move is a
    // drag holding `button`. The event's own button is NoButton for moves, as Qt reports them.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove && button == Qt::NoButton
                                      ? Qt::MouseButtons()
                                      : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
    // Delivered synchronously, so the window's state can be checked right after the call.
    QApplication::sendEvent(&widget, &event);
}

void showAndWait(QWidget& window) {
    window.show();
    // Returns only once the window is shown and exposed, so grabs and mapped coordinates refer to
    // a laid-out window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

}  // namespace sv::controls::test
