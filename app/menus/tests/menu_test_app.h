// The one QApplication the menu tests share: offscreen, with the settings
// store in a folder of its own so no test reads or writes the user's.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <string>

namespace sv::app::test {

inline void ensureMenuApplication() {
    static int argc = 1;
    static char name[] = "app_menus_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    static std::string home = [] {
        std::string pattern = "/tmp/sonvel-menus-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
    }();
    setenv("SONVEL_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);  // never destroyed, as Qt's globals outlive tests
}

}  // namespace sv::app::test
