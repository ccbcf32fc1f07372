// What a command may ask of the menus: showing one. The menus layer sits above
// the commands (its items run commands), so the main window hands the
// commands this interface and the menus layer does the showing.
#pragma once

#include <cstdint>
#include <string_view>

namespace sv::app {

// Origin flags of a command: where it came from decides where a menu opens.
enum CommandOrigin : int32_t {
    originControl = 0,   // skin control, menu item, start-up, timers
    originKeyboard = 1,  // keyboard or global hot key
    originTray = 2,      // tray icon: at the pointer
    originExternal = 4,  // external request: "l1menu"/"l2menu" under their label
};

class MenuRequests {
  public:
    // Shows the named menu ("toolsmenu", "plmenu", "openmenu", "seqmenu",
    // "sysmenu") or list menu ("l1menu", "l2menu", "favmenu"), anchored as
    // `origin` says. Non-modal: returns at once.
    virtual void showMenu(std::string_view name, int32_t origin) = 0;

  protected:
    ~MenuRequests() = default;
};

}  // namespace sv::app
