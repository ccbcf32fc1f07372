// What the menus read to build themselves: the session's playlists, the
// installation's folders, a few settings and the state of the main window.
// The main window implements it (tests inject their own), so the menus know
// nothing of the window beyond this. Qt-free; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/vis_modules.h"
#include "engine/engine.h"

namespace sv::app {

class MenuSources {
  public:
    virtual ~MenuSources() = default;

    // The session's playlists; null while they do not exist.
    virtual Playlist currentPlaylist() const = 0;
    virtual Playlist favorites() const = 0;
    virtual Playlist recent() const = 0;
    // The current group and file line of the current playlist, -1 for none.
    virtual int32_t currentGroup() const = 0;
    virtual int32_t currentFile() const = 0;

    // The installation's base folder (holds skins/ and vis/) and the user's
    // own folder (holds favorite.m3u).
    virtual std::string baseFolder() const = 0;
    virtual std::string perUserFolder() const = 0;
    // A stored boolean setting ("loop1", "showGroupTime", ...).
    virtual bool setting(std::string_view key, bool fallback) const = 0;

    // The skin in use (its folder name) and its visualiser type ("bitmap"...).
    virtual std::string skinName() const = 0;
    virtual std::string skinVisType() const = 0;
    // Whether the process has a console to release, and whether the main
    // window's current state is kept on top.
    virtual bool consoleOpen() const = 0;
    virtual bool alwaysOnTop() const = 0;

    // The internal visualiser's settings and the modules a user can start.
    virtual visSettings visualiser() const = 0;
    virtual std::vector<VisModule> visModules() const = 0;
};

}  // namespace sv::app
