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
    // Brings the main window back from minimised or hidden.
    virtual void restoreMainWindow() = 0;
    // The main window shows and is not minimised.
    virtual bool mainWindowShowing() const = 0;
    // "hideall": hides every window of the program, or shows them again.
    virtual void toggleAllHidden() = 0;
    // Every window is hidden by "hideall".
    virtual bool allHidden() const = 0;
    // Switches the main window between its normal and its compact skin.
    virtual void toggleWindowState() = 0;
    // Toggles always-on-top for the current window state and stores it.
    virtual void toggleAlwaysOnTop() = 0;
    // Always-on-top of the current window state.
    virtual bool alwaysOnTop() const = 0;
    // Loads both forms of the skin `name` (a direct subfolder of skins/) and
    // shows the current form. On failure the skins in use stay and `error`
    // says why.
    virtual bool switchSkin(std::string_view name, std::string& error) = 0;
    // Opens the one tool window of `kind` ("info", "eq", "timer", "setup",
    // "cddb", "debug", "about", "help"), or brings it to the front; false
    // when no window of that kind is built in.
    virtual bool openToolWindow(std::string_view kind) = 0;
    // Opens a new playlist editor: on the current playlist, on the file or
    // folder `path`, or (both unset) on a new empty playlist.
    virtual void openPlaylistEditor(bool currentPlaylist, std::string_view path) = 0;
    // The volume indicator shows the master volume for a while.
    virtual void showVolumeIndicator() = 0;
    // A picture of the main window as a PNG file; false when none was written.
    virtual bool saveScreenshot(const std::string& file) = 0;
    // A picture of the whole screen (menus included) as a PNG file.
    virtual bool saveScreenPicture(const std::string& file) = 0;

  protected:
    ~WindowRequests() = default;
};

}  // namespace sv::app
