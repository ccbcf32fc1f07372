/*
 * Turns drag-and-drop input into decisions for the main window: modifier keys become open flags, a
 * dragged list item becomes either a path to open or a line to select, and a private drop block is
 * decoded as editor lines or a list item.
 */
#include "app/windows/main/drop_decisions.h"

#include <array>
#include <string_view>

#include "app/core/switches.h"

namespace sv::app {

namespace {

// The item commands that open a path; a favourite ("open2:") and all
// favourites ("open3:") open like any path.
constexpr std::array<std::string_view, 3> kOpenPrefixes = {"open:", "open2:", "open3:"};

}  // namespace

// Alt outranks ctrl, and ctrl outranks shift, so ctrl+shift replaces; with no key the drop is
// enqueued and started.
int32_t gestureOpenFlags(bool alt, bool ctrl, bool shift) {
    if (alt) return 0;
    if (ctrl) return openReplace;
    if (shift) return openEnqueue;
    return openEnqueue | openStart;
}

ListItemDrop listItemDropOf(const controls::DragRecord& item) {
    const std::string_view command = item.command;
    for (const std::string_view prefix : kOpenPrefixes) {
        if (!command.starts_with(prefix)) continue;
        const std::string_view path = command.substr(prefix.size());
        // An open command with no path gives a value-initialised drop.
        if (path.empty()) return {};
        return {ListItemDrop::Kind::openPath, std::string(path), -1};
    }
    // Any other command selects the line held in the item's data.
    return {ListItemDrop::Kind::selectLine, {}, item.data};
}

PrivateDrop decodePrivateDrop(std::span<const std::byte> block) {
    PrivateDrop drop;
    // The editor format is tried first; if neither format decodes, the drop keeps its default
    // kind.
    if (auto lines = controls::decodeEditorDragRecord(block)) {
        drop.kind = PrivateDrop::Kind::editorLines;
        drop.lines = *lines;
    } else if (auto item = controls::decodeDragRecord(block, controls::kListItemSignature)) {
        drop.kind = PrivateDrop::Kind::listItem;
        drop.item = std::move(*item);
    }
    return drop;
}

}  // namespace sv::app
