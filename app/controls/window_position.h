// Saved window positions in the registry store, one set of values per window
// name under kWindowPositionKey: name+"_l", "_t" (left, top), "_w", "_h"
// (size, sizeable windows only) and "_r" (rolled up). A value that is
// missing or of another kind reads as unset; write failures are ignored
// (the store reports them on the debug output).
#pragma once

#include <string>
#include <string_view>

namespace sv {
class RegistryStore;
}

namespace sv::controls {

inline constexpr std::string_view kWindowPositionKey = "Software\\Dranto\\Common\\WinPos\\sonvel";
// Stands for "nothing saved" in every coordinate.
inline constexpr int kUnsetPosition = -10000;

struct SavedPosition {
    int left = kUnsetPosition, top = kUnsetPosition;
    int width = kUnsetPosition, height = kUnsetPosition;
    bool rolledUp = false;
};

// The store positions go to: the user's registry store unless a test set
// another (null sets the user's again).
RegistryStore& windowPositionStore();
void setWindowPositionStore(RegistryStore* store);

SavedPosition readWindowPosition(std::string_view name);
// Width and height are written only when `withSize`.
void writeWindowPosition(std::string_view name, const SavedPosition& position, bool withSize);

}  // namespace sv::controls
