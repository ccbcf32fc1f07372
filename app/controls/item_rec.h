// TItemRec: one item of a TSList. The menus fill it from their text lines
// (an empty caption makes a separator); the list owns its items.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace sv::controls {

class TSList;
struct TItemRec;

// An item was chosen.
using ItemEvent = std::function<void(TSList& list, TItemRec& item)>;
// Asked when an item is dragged out: the file or text the drag carries; an
// empty answer starts no drag.
using GetFileEvent = std::function<void(TSList& list, TItemRec& item, QString& path)>;

struct TItemRec {
    QString caption;    // shown text; empty = separator
    QString rightText;  // right-aligned text (a play time)
    QString command;    // command, or the submenu's name
    QString sortKey;    // scratch text for the owner
    std::int32_t tagNumber = 0;
    std::int32_t data = 0;
    std::int32_t imageIndex = -1;  // icon in the list's Images, -1 = none
    bool overlay = false;          // draw overlay image 1 over the icon
    std::int32_t indent = 0;       // icon column width, 0 = the image width
    bool isSubmenu = false;        // choosing opens a submenu
    bool checked = false;          // check mark when the list shows checks
    ItemEvent OnClick;             // takes precedence over the list's
    GetFileEvent OnGetFile;        // takes precedence over the list's
    bool hasSubmenu = false;       // the submenu gesture opens a submenu
    bool submenuWanted = false;    // set when chosen: hasSubmenu and the gesture
    // The caption's width as the menu last measured it, for that caption:
    // shaping text is the dearest part of sizing a long menu, and a menu is
    // sized several times while it opens.
    mutable QString measuredCaption;
    mutable int measuredWidth = -1;

    bool isSeparator() const { return caption.isEmpty(); }
};

}  // namespace sv::controls
