// What a command may ask of the windows. Commands touch no widget: the main
// window implements this, and does the asking on its own terms (a close, for
// one, runs after the command has returned, from the event loop).
#pragma once

#include <string>

namespace sv::app {

class WindowRequests {
  public:
    // Closes the main window as its close command does: shutdown follows.
    virtual void closeMainWindow() = 0;
    // A picture of the main window as a PNG file; false when none was written.
    virtual bool saveScreenshot(const std::string& file) = 0;

  protected:
    ~WindowRequests() = default;
};

}  // namespace sv::app
