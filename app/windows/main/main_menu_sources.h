// The menus' sources as the main window answers them: the session's part
// from SessionMenuSources, and what only the window knows (its skin's
// visualiser type, always-on-top), the visualiser's stored record and the
// modules installed in base/vis. Main thread.
#pragma once

#include <functional>

#include "app/menus/session_menu_sources.h"

namespace sv::app {

class MainMenuSources : public SessionMenuSources {
  public:
    MainMenuSources(const Session& session, std::string baseFolder,
                    std::function<std::string()> skinVisType, std::function<bool()> alwaysOnTop)
        : SessionMenuSources(session, std::move(baseFolder)),
          skinVisType_(std::move(skinVisType)),
          alwaysOnTop_(std::move(alwaysOnTop)) {}

    std::string skinVisType() const override { return skinVisType_(); }
    bool alwaysOnTop() const override { return alwaysOnTop_(); }
    visSettings visualiser() const override;
    std::vector<VisModule> visModules() const override;

  private:
    std::function<std::string()> skinVisType_;
    std::function<bool()> alwaysOnTop_;
};

}  // namespace sv::app
