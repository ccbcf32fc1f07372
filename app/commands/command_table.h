// The command language: runCommand and the table of named commands it looks
// up. Every button, menu item, hot key and external request of the program
// becomes a command text run here, on the main thread. A command is matched
// case-sensitively against the whole text, or against its prefix when it takes
// an argument ("enq:" + path); unknown commands do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/commands/dialog_requests.h"
#include "app/commands/menu_requests.h"
#include "app/commands/window_requests.h"
#include "app/core/session.h"

namespace sv::app {

// Whether a visualisation module runs, and whether the main window was
// minimised to make room for it (it comes back when the module ends).
struct VisPluginState {
    bool running = false;
    bool minimizedForModule = false;
};

// What a command acts on: the session (core state and the engine), and the
// windows, menus, dialogs and desktop through the requests they accept.
struct CommandContext {
    Session& session;
    WindowRequests& windows;
    MenuRequests& menus;
    DialogRequests& dialogs;
    DocumentLauncher& launcher;
    std::string baseDirectory;  // the installation: doc/, skins/, vis/
    VisPluginState vis{};
};

// A command's handler gets the text after its prefix (empty for commands that
// take none) and the origin flags; it returns the reply for an external sender.
using CommandHandler =
    std::function<std::string(CommandContext& context, std::string_view argument, int32_t origin)>;

class CommandTable {
  public:
    // A command that is the whole text.
    void add(std::string name, CommandHandler handler);
    // A command that is a prefix followed by its argument.
    void addWithArgument(std::string prefix, CommandHandler handler);

    // The handler of a command text and, for a prefix, its argument; null when
    // no command matches. The longest matching prefix wins.
    const CommandHandler* find(std::string_view text, std::string_view& argument) const;

  private:
    std::map<std::string, CommandHandler, std::less<>> whole_;
    std::map<std::string, CommandHandler, std::less<>> prefixed_;
};

// The families, one file each.
void addPlaybackCommands(CommandTable& table);
void addSequenceCommands(CommandTable& table);
void addPlaylistCommands(CommandTable& table);
void addMenuCommands(CommandTable& table);
void addWindowCommands(CommandTable& table);
void addDocumentCommands(CommandTable& table);
void addVolumeCommands(CommandTable& table);
void addVisCommands(CommandTable& table);
// The test hooks, registered only when SONVEL_TEST_HOOKS=1.
void addDebugCommands(CommandTable& table);

// The open dialogs' filter of playlists: "Playlists (…)|…|All files (*.*)|*.*".
std::string playlistFilter();

// The visualisation menu's commands (vis_commands.cpp).
void runVisCommand(CommandContext& context, std::string_view command, int32_t moduleNumber);

class Commands {
  public:
    // Builds the table of every family.
    explicit Commands(CommandContext context);

    // Runs one command; the reply is empty for unknown commands.
    std::string runCommand(std::string_view command, int32_t origin);
    // The visualisation menu's commands ("_scope" … "_ry", "_vis:", "_cfg:"),
    // which runCommand does not take; `moduleNumber` is the item's module.
    void runVisCommand(std::string_view command, int32_t moduleNumber);
    // The double click on the visualisation area: stops the running module,
    // or starts the last one again ("lastVisC", "lastVisN").
    void toggleVisPlugin();
    // The module ended by itself: the main window comes back when it was
    // minimised for it.
    void visPluginClosed();
    bool visPluginRunning() const { return context_.vis.running; }

  private:
    CommandContext context_;
    CommandTable table_;
};

}  // namespace sv::app
