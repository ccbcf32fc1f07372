// Loading the plug-in libraries is a good part of the engine's start: the
// decoders bring their codec libraries with them. A preload opens them on a
// thread of its own while the toolkit starts up, so that the engine's own
// loading finds them in memory. The preload's handles go when it does, once
// the engine holds its own; the libraries stay loaded through those.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "platform/library.h"

namespace sv::app {

class PluginPreload {
  public:
    explicit PluginPreload(std::string pluginsFolder);
    ~PluginPreload();
    PluginPreload(const PluginPreload&) = delete;
    PluginPreload& operator=(const PluginPreload&) = delete;

  private:
    std::vector<sv::Library> libraries_;  // the thread's until it is joined
    std::jthread thread_;
};

}  // namespace sv::app
