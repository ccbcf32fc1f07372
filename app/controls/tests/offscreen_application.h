// The one QApplication of the control tests, on the offscreen platform
// unless the environment names another (the screenshot runs use Xvfb).
#pragma once

#include <QApplication>
#include <cstdlib>

namespace sv::controls::test {

inline void ensureOffscreenApplication() {
    static int argc = 1;
    static char name[] = "app_controls_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);  // never destroyed, as Qt's globals outlive tests
}

// A fixture's first base, so that the application exists before the
// fixture's widget members are built.
struct WithApplication {
    WithApplication() { ensureOffscreenApplication(); }
};

}  // namespace sv::controls::test
