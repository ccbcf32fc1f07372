/*
 * Reads and writes a window's saved position as integer values named after the window. A
 * module-level pointer chooses the store. When it is unset, every call goes to the user's store,
 * so setting it redirects every later read and write. readInt builds each value name from the
 * window name plus a suffix and falls back when the value is absent or outside int range.
 */
#include "app/controls/window_position.h"

#include <limits>
#include <string>

#include "platform/registry.h"

namespace sv::controls {

namespace {

// GUI thread only, like every window.
RegistryStore* g_store = nullptr;

// The store returns an optional wider integer. Values that do not fit in int are treated like
// missing ones rather than being truncated.
int readInt(RegistryStore& store, std::string_view name, std::string_view suffix, int fallback) {
    const auto value =
        store.readInteger(kWindowPositionKey, std::string(name) + std::string(suffix));
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return fallback;
    return int(*value);
}

}  // namespace

RegistryStore& windowPositionStore() {
    // Looked up on every call, so changing the store takes effect at the next read or write.
    return g_store ? *g_store : RegistryStore::user();
}

void setWindowPositionStore(RegistryStore* store) {
    g_store = store;
}

SavedPosition readWindowPosition(std::string_view name) {
    RegistryStore& store = windowPositionStore();
    SavedPosition position;
    position.left = readInt(store, name, "_l", kUnsetPosition);
    position.top = readInt(store, name, "_t", kUnsetPosition);
    position.width = readInt(store, name, "_w", kUnsetPosition);
    position.height = readInt(store, name, "_h", kUnsetPosition);
    // A missing rolled-up value reads as 0, meaning not rolled up, rather than as kUnsetPosition.
    position.rolledUp = readInt(store, name, "_r", 0) != 0;
    return position;
}

// Left, top and the rolled-up flag are written every time. Without withSize, any width and height
// saved earlier stay as they were.
void writeWindowPosition(std::string_view name, const SavedPosition& position, bool withSize) {
    RegistryStore& store = windowPositionStore();
    const std::string prefix(name);
    store.writeInteger(kWindowPositionKey, prefix + "_l", position.left);
    store.writeInteger(kWindowPositionKey, prefix + "_t", position.top);
    if (withSize) {
        store.writeInteger(kWindowPositionKey, prefix + "_w", position.width);
        store.writeInteger(kWindowPositionKey, prefix + "_h", position.height);
    }
    store.writeInteger(kWindowPositionKey, prefix + "_r", position.rolledUp ? 1 : 0);
}

}  // namespace sv::controls
