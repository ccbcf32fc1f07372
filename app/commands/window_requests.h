// What a command may ask of the windows. Commands touch no widget: the main
// window implements this, and does the asking on its own terms (a close, for
// one, runs after the command has returned, from the event loop).
#pragma once

#include <string>
#include <string_view>

namespace sv::app {

class WindowRequests {
  public:
    // Closes the main window as its close command does: shutdown follows.
    virtual void closeMainWindow() = 0;
    // Minimises the main window.
    virtual void minimizeMainWindow() = 0;
    // Switches the main window between its normal and its compact skin.
    virtual void toggleWindowState() = 0;
    // Toggles always-on-top for the current window state and stores it.
    virtual void toggleAlwaysOnTop() = 0;
    // Loads both forms of the skin `name` (a direct subfolder of skins/) and
    // shows the current form. On failure the skins in use stay and `error`
    // says why.
    virtual bool switchSkin(std::string_view name, std::string& error) = 0;
    // A picture of the main window as a PNG file; false when none was written.
    virtual bool saveScreenshot(const std::string& file) = 0;

  protected:
    ~WindowRequests() = default;
};

}  // namespace sv::app
