// The menus' sources as far as the session, the stored settings and the
// platform answer them. What only the main window knows (its skin's
// visualiser type, always-on-top, the visualiser's record and the module
// list) is left to the subclass it makes. Main thread only.
#pragma once

#include "app/core/session.h"
#include "app/menus/menu_sources.h"

namespace sv::app {

class SessionMenuSources : public MenuSources {
  public:
    SessionMenuSources(const Session& session, std::string baseFolder)
        : session_(session), baseFolder_(std::move(baseFolder)) {}

    Playlist currentPlaylist() const override { return session_.currentPlaylist(); }
    Playlist favorites() const override { return session_.favorites(); }
    Playlist recent() const override { return session_.recent(); }
    int32_t currentGroup() const override { return session_.currentGroup(); }
    int32_t currentFile() const override { return session_.currentLine(); }
    std::string baseFolder() const override { return baseFolder_; }
    std::string perUserFolder() const override { return session_.files().folder(); }
    bool setting(std::string_view key, bool fallback) const override;
    // The stored "skin".
    std::string skinName() const override;
    bool consoleOpen() const override;

  private:
    const Session& session_;
    std::string baseFolder_;
};

}  // namespace sv::app
