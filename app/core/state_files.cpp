// The per-user state files. Rules kept here:
// - A file is rewritten only through a temporary in the same folder and a
//   rename, so a crash or SIGKILL leaves the old file or the new one.
// - Shutdown never empties the editors folder first: it replaces each open
//   editor's file and deletes only files of editors that were restored and
//   have closed since. Files that were skipped at start-up stay.
// - Names never climb out of the editors folder.
#include "app/core/state_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/core/base_directory.h"
#include "platform/atomic_file.h"
#include "platform/host.h"
#include "platform/path.h"

namespace sv::app {

namespace fs = std::filesystem;

namespace {

bool writableFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return access(folder.c_str(), W_OK) == 0;
}

bool startsWithMagic(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[kEditorMagic.size()] = {};
    in.read(head, sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
           std::string_view(head, sizeof head) == kEditorMagic;
}

// The temporaries of sv::writeFileAtomically: "." + name + "." + six characters.
bool isAtomicTemporary(std::string_view name) {
    return name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.';
}

}  // namespace

std::string perUserDirectory(const std::string& executablePath) {
    const std::string base = baseDirectoryOf(executablePath);
    const std::string installed = sv::path::join(base, "data");
    const std::string data =
        writableFolder(installed) ? installed : sv::path::join(sv::xdgDataHome(), "sonvel");
    std::string folder = sv::environmentOr(
        "SONVEL_HOME", sv::path::join(data, sv::userName() + "@" + sv::hostName()));
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

void StateFiles::removeStaleTemporaries() const {
    for (const std::string& folder : {folder_, editors()}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file(error) && isAtomicTemporary(name))
                fs::remove(entry.path(), error);
        }
    }
}

bool ensureFileExists(const std::string& path, std::string* error) {
    std::error_code ignored;
    if (fs::exists(path, ignored)) return true;
    return sv::writeFileAtomically(path, {}, error);
}

std::string editorFileName(int32_t counter) {
    char name[16];
    std::snprintf(name, sizeof name, "%8.8d", counter);
    return name;
}

std::vector<EditorFile> readEditorFiles(const std::string& folder) {
    std::vector<EditorFile> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || !entry.is_regular_file(error)) continue;
        if (!startsWithMagic(entry.path())) continue;
        auto bytes = sv::readWholeFile(entry.path().string());
        if (!bytes || bytes->size() < kEditorMagic.size()) continue;
        files.push_back({name, bytes->substr(kEditorMagic.size())});
    }
    std::sort(files.begin(), files.end(),
              [](const EditorFile& a, const EditorFile& b) { return a.name < b.name; });
    return files;
}

bool saveEditorFiles(const std::string& folder, const std::vector<EditorFile>& open,
                     const std::vector<std::string>& restoredNames, std::string* error) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    bool allWritten = true;
    for (const EditorFile& editor : open) {
        const auto target = sv::path::contained(folder, editor.name);
        std::string why = "a name outside the editors folder";
        if (!target ||
            !sv::writeFileAtomically(*target, std::string(kEditorMagic) + editor.state, &why)) {
            if (error && allWritten) *error = editor.name + ": " + why;
            allWritten = false;
        }
    }
    for (const std::string& name : restoredNames) {
        const bool stillOpen = std::any_of(open.begin(), open.end(),
                                           [&](const EditorFile& e) { return e.name == name; });
        if (stillOpen) continue;
        if (const auto target = sv::path::contained(folder, name)) fs::remove(*target, ignored);
    }
    return allWritten;
}

}  // namespace sv::app
