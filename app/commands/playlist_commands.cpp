// The playlist commands. Opening a path is one open batch of that path with
// the command's open flags: "open:" (and its spellings "open2:", "open3:")
// starts a new playlist, "repl:" replaces the current one, "enq:" adds to it
// and "enqstart:" adds and plays. An empty path opens nothing. "openfile" and
// "opendir" ask first, with the open-mode row, and remember what they opened
// in the recent list; the editor commands hand a playlist to a new playlist
// editor; the favourites commands change the favourites playlist.
#include <array>
#include <utility>

#include "app/commands/command_table.h"
#include "app/core/localize.h"

namespace sv::app {

namespace {

// One call is one open batch: openBegin, each path in order through openAdd, then openEnd, every
// step with the same flags.
void openPaths(Session& session, const std::vector<std::string>& paths, int32_t flags) {
    session.openBegin(flags);
    for (const std::string& path : paths) session.openAdd(path, flags);
    session.openEnd(flags);
}

// A nonzero result from either check counts as true.
bool isPlaylistOrFolder(const std::string& path) {
    return isPlaylist(path.c_str()) != 0 || isDir(path.c_str()) != 0;
}

void addOpenCommands(CommandTable& table) {
    // "open2:" and "open3:" carry the same flags as "open:"; only the prefix spelling differs.
    constexpr std::array<std::pair<const char*, int32_t>, 6> kOpenCommands = {{
        {"open:", 0},
        {"open2:", 0},
        {"open3:", 0},
        {"repl:", openReplace},
        {"enq:", openEnqueue},
        {"enqstart:", openEnqueue | openStart},
    }};
    // Each prefix is registered with an argument, so the rest of the text is the path.
    // "enq:/m/a.wav" opens "/m/a.wav" with openEnqueue, and "enqstart:/x" does not match "enq:"
    // because of the colon.
    for (const auto& [prefix, openFlags] : kOpenCommands) {
        // A copy to capture: clang before 16 cannot capture a structured binding.
        const int32_t flags = openFlags;
        table.addWithArgument(
            prefix,
            [flags](CommandContext& context, std::string_view path, int32_t) -> std::string {
                // An empty path opens no batch and replies with an empty string, as for an unknown
                // command.
                if (path.empty()) return {};
                openPaths(context.session, {std::string(path)}, flags);
                return "ok";
            });
    }
    // The main window is restored before the dialog opens. A cancel, or an accepted empty
    // selection, opens nothing and replies empty.
    table.add("openfile", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.windows.restoreMainWindow();
        std::vector<std::string> files;
        int mode = 0;
        if (!context.dialogs.chooseFiles(playlistFilter(), files, &mode) || files.empty())
            return {};
        // The row index picked in the dialog becomes the flags; index 2 adds to the current
        // playlist.
        openPaths(context.session, files, openModeFlags(mode));
        // Only playlists and folders go into the recent list, after the batch is opened; a plain
        // audio file is opened but not remembered.
        for (const std::string& file : files)
            if (isPlaylistOrFolder(file)) context.session.addRecent(file);
        return "ok";
    });
    table.add("opendir", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.windows.restoreMainWindow();
        std::string folder;
        int mode = 0;
        // A cancelled dialog or an empty folder opens nothing and leaves the recent list alone.
        if (!context.dialogs.chooseFolder(localize("OpenDir###Open directory"), folder, &mode) ||
            folder.empty())
            return {};
        openPaths(context.session, {folder}, openModeFlags(mode));
        // A chosen folder is always remembered, whatever open mode was picked.
        context.session.addRecent(folder);
        return "ok";
    });
}

// The editor commands leave the main window as it is; the flag says whether the editor takes the
// current playlist rather than a path.
void addEditorCommands(CommandTable& table) {
    table.add("newpl", [](CommandContext& context, std::string_view, int32_t) {
        context.windows.openPlaylistEditor(false, {});
        return std::string("ok");
    });
    table.add("editcpl", [](CommandContext& context, std::string_view, int32_t) {
        context.windows.openPlaylistEditor(true, {});
        return std::string("ok");
    });
    // An empty path opens no editor and replies empty.
    table.addWithArgument("edit:", [](CommandContext& context, std::string_view path, int32_t) {
        if (path.empty()) return std::string();
        context.windows.openPlaylistEditor(false, path);
        return std::string("ok");
    });
    // No open-mode row here (null mode); of several chosen files only the first goes to the
    // editor.
    table.add("editpl", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        std::vector<std::string> files;
        if (!context.dialogs.chooseFiles(playlistFilter(), files, nullptr) || files.empty())
            return {};
        context.windows.openPlaylistEditor(false, files.front());
        return "ok";
    });
    table.add("editdir", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        std::string folder;
        if (!context.dialogs.chooseFolder(localize("EditDir###Edit directory"), folder, nullptr) ||
            folder.empty())
            return {};
        context.windows.openPlaylistEditor(false, folder);
        return "ok";
    });
}

void addFavoriteCommands(CommandTable& table) {
    // Adds the folder chosen in the dialog as one favourite; cancel or an empty folder adds
    // nothing.
    table.add("addfav_dir", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.windows.restoreMainWindow();
        std::string folder;
        if (!context.dialogs.chooseFolder(localize("AddDir###Add directory"), folder, nullptr) ||
            folder.empty())
            return {};
        context.session.addFavorite(folder);
        return "ok";
    });
    table.add("addfav_file", [](CommandContext& context, std::string_view, int32_t) -> std::string {
        context.windows.restoreMainWindow();
        std::vector<std::string> files;
        // Only a cancel replies empty; an accepted empty selection replies "ok" having added
        // nothing. Each chosen file is added in order.
        if (!context.dialogs.chooseFiles(playlistFilter(), files, nullptr)) return {};
        for (const std::string& file : files) context.session.addFavorite(file);
        return "ok";
    });
    // The argument goes to deleteFavorites as given, case and all, and the reply is "ok" whether
    // or not anything was deleted.
    table.addWithArgument("delfav:", [](CommandContext& context, std::string_view path, int32_t) {
        context.session.deleteFavorites(path);
        return std::string("ok");
    });
}

}  // namespace

// Pairs of label and patterns, separated by '|'; the labels are localised, while the patterns and
// the extensions in the label stay fixed.
std::string playlistFilter() {
    return localize("Playlists###Playlists") +
           " (*.m3u, *.s3u, *.pls, *.aap)|*.m3u;*.s3u;*.pls;*.aap|" +
           localize("AllFiles###All files") + " (*.*)|*.*";
}

// The open, editor and favourites commands go into the one table in this order.
void addPlaylistCommands(CommandTable& table) {
    addOpenCommands(table);
    addEditorCommands(table);
    addFavoriteCommands(table);
}

}  // namespace sv::app
