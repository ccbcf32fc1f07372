/*
 * Works out which environment variables to set before QApplication exists, then sets them,
 * overwriting any earlier values.
 */
#include "app/controls/display_environment.h"

#include <cstdlib>

namespace sv::controls {

EnvironmentChanges displayEnvironmentChanges(const char* display, const char* platform,
                                             const char* highDpiScaling) {
    EnvironmentChanges changes;
    // An empty DISPLAY or QT_QPA_PLATFORM counts as unset. For the scaling variable, any value,
    // even an empty one, keeps the user's choice.
    const bool hasDisplay = display && *display;
    const bool platformChosen = platform && *platform;
    if (hasDisplay && !platformChosen) changes.emplace_back("QT_QPA_PLATFORM", "xcb");
    if (!highDpiScaling) changes.emplace_back("QT_ENABLE_HIGHDPI_SCALING", "0");
    return changes;
}

void prepareDisplayEnvironment() {
    const auto changes =
        displayEnvironmentChanges(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"),
                                  std::getenv("QT_ENABLE_HIGHDPI_SCALING"));
    // Only the variables chosen above are touched.
    for (const auto& [name, value] : changes) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace sv::controls
