/*
 * Opens the plug-in libraries in the plug-ins folder on a thread of the preload's own, keeping
 * each handle that opened. Only regular files with one of the plug-in extensions are tried. A
 * folder that is missing or cannot be read leaves the list empty, because the error_code overload
 * reports rather than throws, and a file that fails to open is skipped.
 */
#include "app/shell/plugin_preload.h"

#include <filesystem>
#include <system_error>

#include "platform/path.h"

namespace sv::app {

namespace {

// The names the engine loads as plug-ins: decoders and the other kinds.
bool isPluginLibrary(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    for (const char* extension : {".dec", ".s", ".ss", ".sss"})
        if (path::hasExtension(name, extension)) return true;
    return false;
}

}  // namespace

// libraries_ is declared before thread_, so the vector exists before the thread that fills it
// starts.
PluginPreload::PluginPreload(std::string pluginsFolder)
    : thread_([this, folder = std::move(pluginsFolder)] {
          std::error_code error;
          for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
              if (!entry.is_regular_file(error) || !isPluginLibrary(entry.path())) continue;
              if (auto library = sv::Library::open(entry.path().string()))
                  libraries_.push_back(std::move(*library));
          }
      }) {}

PluginPreload::~PluginPreload() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace sv::app
