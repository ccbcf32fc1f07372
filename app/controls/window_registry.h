// The registry of secondary windows: every TSkinWindow of the process in
// creation order. A window enters it when it is created and leaves it when it
// is destroyed; Ctrl+Tab cycles through it, and the playlist editors find
// each other in it by class name. GUI thread only.
#pragma once

#include <string_view>
#include <vector>

namespace sv::controls {

class TSkinWindow;

void registerSkinWindow(TSkinWindow* window);
void unregisterSkinWindow(TSkinWindow* window);

const std::vector<TSkinWindow*>& skinWindows();
// The registered windows whose class name (TBaseSkinWindow::className()) is
// `className`, in creation order.
std::vector<TSkinWindow*> skinWindowsOfClass(std::string_view className);

// The window Ctrl+Tab (backwards: the one before `from`) or Ctrl+Shift+Tab
// (the one after) goes to: the nearest in that direction, wrapping around,
// that is visible and enabled, never `from` itself; null when none is.
TSkinWindow* cycleTarget(const TSkinWindow* from, bool backwards);

}  // namespace sv::controls
