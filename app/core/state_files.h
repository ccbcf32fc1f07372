// The state files of the per-user directory that start-up reads and shutdown
// writes: "playlist.dat", "favorite.m3u", "recent.dat" and the "editors"
// folder. Every file is written to a temporary name in its folder and renamed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sv::app {

// The per-user directory by the engine's rule: $SONVEL_HOME, else
// <data>/<user>@<host>, where <data> is base/data when writable and
// $XDG_DATA_HOME/sonvel otherwise. Made when missing.
std::string perUserDirectory(const std::string& executablePath);

class StateFiles {
  public:
    explicit StateFiles(std::string perUserFolder) : folder_(std::move(perUserFolder)) {}

    const std::string& folder() const { return folder_; }
    std::string playlist() const { return folder_ + "/playlist.dat"; }
    std::string favorites() const { return folder_ + "/favorite.m3u"; }
    std::string recent() const { return folder_ + "/recent.dat"; }
    std::string editors() const { return folder_ + "/editors"; }

    // Removes what a write killed half-way left behind (".playlist.dat.XXXXXX"
    // and the like). Only the holder of the instance lock may call it.
    void removeStaleTemporaries() const;

  private:
    std::string folder_;
};

// Creates an empty file where none exists. False and *error when it cannot.
bool ensureFileExists(const std::string& path, std::string* error = nullptr);

// ---- Playlist editors ----------------------------------------------------

inline constexpr std::string_view kEditorMagic = "SVED0002";

struct EditorFile {
    std::string name;   // the file name in the editors folder
    std::string state;  // the editor's own state, after the magic
};

std::string editorFileName(int32_t counter);  // "%8.8d"

// Every regular file of the folder that starts with the magic, by name.
// Other files are skipped, and left alone.
std::vector<EditorFile> readEditorFiles(const std::string& folder);

// Writes each open editor's file atomically, then deletes the files restored
// at start-up whose editor is no longer open. A failed write keeps that
// editor's old file and the others' new ones; nothing else is deleted.
bool saveEditorFiles(const std::string& folder, const std::vector<EditorFile>& open,
                     const std::vector<std::string>& restoredNames, std::string* error = nullptr);

}  // namespace sv::app
