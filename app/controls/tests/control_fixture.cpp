/*
 * Gives each test a 400 by 300 form with the control pictures read from the staged archive.
 * Teardown destroys the form first, then reads the staged archive again, so a test that switched
 * to no archive leaves the pictures restored for the next one. shotOf converts a widget's grab to
 * 32-bit RGB.
 */
#include "app/controls/tests/control_fixture.h"

#include <QImage>
#include <QTest>
#include <cstdlib>

#include "app/controls/control_pictures.h"
#include "app/controls/tests/window_fixture.h"

namespace sv::controls::test {

Controls::Controls() {
    ensureOffscreenApplication();
    loadControlPictures(stagedArchive());
    form_ = std::make_unique<QWidget>();
    form_->resize(400, 300);
}

Controls::~Controls() {
    form_.reset();
    loadControlPictures(stagedArchive());
}

std::string Controls::stagedArchive() {
    const char* stage = std::getenv("SONVEL_STAGE");
    // The SONVEL_STAGE environment variable, when set, overrides the stage folder built in as
    // SONVEL_STAGE_HOME.
    return std::string(stage ? stage : SONVEL_STAGE_HOME) + "/bin/RESOURCE.DAT";
}

void Controls::useNoArchive() {
    loadControlPictures(std::string(SONVEL_STAGE_HOME) + "/bin/no-such-archive.dat");
}

void Controls::showForm() {
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
}

QImage shotOf(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace sv::controls::test
