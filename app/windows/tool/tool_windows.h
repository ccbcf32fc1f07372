// The tool windows the commands open: one window of each kind at a time
// ("info", "eq", "timer", "setup", "cddb", "debug", "about", "help"), and the
// playlist editors, of which any number may be open. Each window's folder
// registers its factory; a kind without one opens nothing. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sv::app {

// Makes the window of a kind; the registry shows it and keeps track of it.
using ToolWindowFactory = std::function<QWidget*()>;
// Opens a playlist editor: on the current playlist, on `path`, or (neither)
// on a new empty playlist.
using PlaylistEditorFactory = std::function<void(bool currentPlaylist, std::string_view path)>;

class ToolWindows {
  public:
    static ToolWindows& instance();

    void registerFactory(std::string kind, ToolWindowFactory factory);
    void setPlaylistEditorFactory(PlaylistEditorFactory factory);

    // The open window of `kind` comes to the front; else one is made and
    // shown. False when the kind has no factory.
    bool openOrRaise(std::string_view kind);
    // The open window of `kind`, or null.
    QWidget* openWindow(std::string_view kind) const;
    // False when no editor factory is registered.
    bool openPlaylistEditor(bool currentPlaylist, std::string_view path);

  private:
    std::map<std::string, ToolWindowFactory, std::less<>> factories_;
    std::map<std::string, QPointer<QWidget>, std::less<>> open_;
    PlaylistEditorFactory editorFactory_;
};

}  // namespace sv::app
