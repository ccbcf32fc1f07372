// What every skinned window of the process shares: the main window (the
// owner of secondary windows), the always-on-top flag the main window owns
// and secondary windows follow, where the frame skins are, and the help hook
// F1 calls. GUI thread only.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace sv::controls {

class TBaseSkinWindow;

// Null until the main window sets itself; cleared when it is destroyed.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

void setAlwaysOnTop(bool on);
bool alwaysOnTop();

// The base directory whose skins/ folder holds the secondary windows'
// frames: skin::skinHomeDirectory() unless set (tests set their own).
void setSkinHome(std::string home);
std::string skinHome();

// Shows the help page `topic` for `window`; empty: F1 does nothing.
using HelpHook = std::function<void(TBaseSkinWindow& window, const std::string& topic)>;
void setHelpHook(HelpHook hook);
const HelpHook& helpHook();

}  // namespace sv::controls
