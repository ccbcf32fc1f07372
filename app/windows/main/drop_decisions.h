// What a drop onto the main window asks for, decided without widgets: the
// open flags of the gesture, and what a "PrivateData" block carries. Any
// program can put such a block on a drag, so a block counts only when its
// size, signature and text terminators are right; anything else is treated
// as if the drag had no block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/controls/drag_record.h"
#include "app/controls/editor_drag_record.h"

namespace sv::app {

// Alt: a new playlist (0); else Ctrl: replace; else Shift: enqueue; else
// enqueue and play.
int32_t gestureOpenFlags(bool alt, bool ctrl, bool shift);

// A list or menu item dropped onto the window.
struct ListItemDrop {
    enum class Kind { nothing, openPath, selectLine };
    Kind kind = Kind::nothing;
    std::string path;   // openPath: what to open
    int32_t line = -1;  // selectLine: a line of the current playlist, unchecked
};

// An item whose command is "open:", "open2:" or "open3:" + a path opens the
// path; any other item names a line of the current playlist by its data.
ListItemDrop listItemDropOf(const controls::DragRecord& item);

// The private block of a drag, told apart by its first eight bytes.
struct PrivateDrop {
    enum class Kind { none, listItem, editorLines };
    Kind kind = Kind::none;
    controls::DragRecord item;         // listItem
    controls::EditorDragRecord lines;  // editorLines
};

PrivateDrop decodePrivateDrop(std::span<const std::byte> block);

}  // namespace sv::app
