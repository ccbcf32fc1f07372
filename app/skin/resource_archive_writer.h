// Packing files into a resource archive (resource_archive_format.h). The
// build-time packer tools/respack writes RESOURCE.DAT with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sv::app {

struct ResourceFile {
    std::string pathName;  // "controls/knob.bmp"; stored under its resource name
    std::string bytes;
};

// The archive holding `files`. Entries are sorted by resource name and the
// data follows the index in that order, so the same files give the same bytes
// in whatever order they come. Fails, with *error saying why, on an empty or
// over-long name, two files with one resource name, or an archive larger than
// a reader accepts.
std::optional<std::string> packResourceArchive(std::vector<ResourceFile> files,
                                               std::string* error = nullptr);

}  // namespace sv::app
