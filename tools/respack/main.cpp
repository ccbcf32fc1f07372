// respack OUTPUT [--dir FOLDER | NAME=PATH]...
//
// Packs files into the resource archive OUTPUT (app/skin/resource_archive_format.h).
// "--dir FOLDER" adds every regular file below FOLDER under its path relative
// to FOLDER ("controls/knob.bmp"); hidden files and folders are left out.
// "NAME=PATH" adds the file PATH under NAME. The output depends only on the
// names and the bytes, never on the order of the arguments or of the folder
// listing, so a rebuild gives the same file. Exit status 0 on success, 1 on
// any failure (said on standard error); OUTPUT is written atomically.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/skin/resource_archive_writer.h"
#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using sv::app::ResourceFile;

bool fail(const std::string& why) {
    std::fprintf(stderr, "respack: %s\n", why.c_str());
    return false;
}

bool addFile(std::vector<ResourceFile>& files, std::string name, const std::string& path) {
    std::string error;
    std::optional<std::string> bytes = sv::readWholeFile(path, &error);
    if (!bytes) return fail(path + ": " + error);
    files.push_back({std::move(name), std::move(*bytes)});
    return true;
}

bool isHidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (part.string().starts_with('.')) return true;
    return false;
}

bool addFolder(std::vector<ResourceFile>& files, const fs::path& folder) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error), end;
    if (error) return fail(folder.string() + ": " + error.message());
    for (; it != end; it.increment(error)) {
        if (error) return fail(folder.string() + ": " + error.message());
        const fs::path relative = it->path().lexically_relative(folder);
        if (isHidden(relative) || !it->is_regular_file()) continue;
        if (!addFile(files, relative.generic_string(), it->path().string())) return false;
    }
    if (error) return fail(folder.string() + ": " + error.message());
    return true;
}

bool collect(std::vector<ResourceFile>& files, int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--dir") {
            if (++i == argc) return fail("--dir needs a folder");
            if (!addFolder(files, argv[i])) return false;
            continue;
        }
        const size_t equals = argument.find('=');
        if (equals == std::string_view::npos || equals == 0)
            return fail("expected NAME=PATH, got \"" + std::string(argument) + "\"");
        if (!addFile(files, std::string(argument.substr(0, equals)),
                     std::string(argument.substr(equals + 1))))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: respack OUTPUT [--dir FOLDER | NAME=PATH]...\n");
        return 1;
    }
    std::vector<ResourceFile> files;
    if (!collect(files, argc, argv)) return 1;
    std::string error;
    std::optional<std::string> archive = sv::app::packResourceArchive(std::move(files), &error);
    if (!archive || !sv::writeFileAtomically(argv[1], *archive, &error)) {
        fail(archive ? std::string(argv[1]) + ": " + error : error);
        return 1;
    }
    return 0;
}
