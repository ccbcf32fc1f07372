/*
 * Sets up each dialog test with an offscreen application, the control pictures and skin of the
 * staged tree, the pop-up menus and a sound recorder. Teardown closes and frees every top-level
 * window before the next test.
 */
#include "app/dialogs/tests/dialog_fixture.h"

#include <cstdlib>

#include "app/controls/control_pictures.h"
#include "app/controls/process_window_state.h"
#include "app/controls/tests/offscreen_application.h"
#include "app/menus/s_menu.h"

namespace sv::dialogs::test {

namespace {

// The SONVEL_STAGE environment variable wins over the folder built in as SONVEL_STAGE_HOME.
std::string stage() {
    const char* stage = std::getenv("SONVEL_STAGE");
    return stage ? stage : SONVEL_STAGE_HOME;
}

}  // namespace

Dialogs::Dialogs() {
    controls::test::ensureOffscreenApplication();
    controls::loadControlPictures(stage() + "/bin/RESOURCE.DAT");
    controls::setSkinHome(stage());
    app::installPopupMenus();
    setSystemSound(std::make_unique<RecordingSound>(played));
}

Dialogs::~Dialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
    // Runs the posted deletions now, so windows freed on close are gone before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setSystemSound(std::make_unique<RecordingSound>(
        std::make_shared<std::vector<std::string>>()));  // never the real device in tests
    controls::setSkinHome({});
}

void pressKey(QWidget& window, Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    // A focused widget in another window is passed over, and the window itself gets the key.
    QWidget* target = focus && focus->window() == &window ? focus : &window;
    QTest::keyClick(target, key);
}

}  // namespace sv::dialogs::test
