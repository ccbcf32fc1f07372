/*
 * Keeps every registered skinned window in one function-local static vector, in the order of
 * registration. Lookups by class name and Ctrl+Tab cycling both walk this vector, so its order
 * decides their results. The vector holds raw pointers, so each window must be unregistered before
 * it is destroyed.
 */
#include "app/controls/window_registry.h"

#include <algorithm>

#include "app/controls/skin_window.h"

namespace sv::controls {

namespace {

std::vector<TSkinWindow*>& registry() {
    static std::vector<TSkinWindow*> windows;
    return windows;
}

}  // namespace

void registerSkinWindow(TSkinWindow* window) {
    registry().push_back(window);
}

void unregisterSkinWindow(TSkinWindow* window) {
    // std::erase removes every occurrence, and a window that was never registered is ignored.
    std::erase(registry(), window);
}

const std::vector<TSkinWindow*>& skinWindows() {
    return registry();
}

std::vector<TSkinWindow*> skinWindowsOfClass(std::string_view className) {
    std::vector<TSkinWindow*> found;
    for (TSkinWindow* window : registry())
        if (window->className() == className) found.push_back(window);
    return found;
}

// Scans outward from `from`, one step at a time, at most count−1 steps, so `from` itself is never
// a candidate. With a single window the result is null.
TSkinWindow* cycleTarget(const TSkinWindow* from, bool backwards) {
    const auto& windows = registry();
    const auto at = std::find(windows.begin(), windows.end(), from);
    // A window that is not registered has no position to cycle from.
    if (at == windows.end()) return nullptr;
    const size_t count = windows.size();
    const size_t start = size_t(at - windows.begin());
    for (size_t step = 1; step < count; ++step) {
        // Adding count before subtracting keeps the unsigned index from wrapping. With 3 windows
        // and start 0, backwards step 1 gives (0+3−1)%3 = 2.
        const size_t index = backwards ? (start + count - step) % count : (start + step) % count;
        TSkinWindow* candidate = windows[index];
        if (candidate->isVisible() && candidate->isEnabled()) return candidate;
    }
    return nullptr;
}

}  // namespace sv::controls
