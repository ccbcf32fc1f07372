// The program's resource archive "RESOURCE.DAT" (resource_archive_format.h),
// read whole into memory once. Pictures are looked up by their path name
// under the name rule of resource_name.h.
//
// A damaged archive (wrong magic, an index that does not fit the file, an
// entry reaching into the index or past the end, a name not in stored form,
// two entries of one name) counts as no archive at all: open() says why on
// the debug output and every lookup finds nothing, so the program runs on
// without its pictures. After open() the object is only read, so any number
// of threads may look things up.
#pragma once

#include <QImage>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv::app {

class ResourceArchive {
  public:
    // Reads and checks the archive at `path`, replacing what this held.
    // False, and nothing held, when it is missing or damaged.
    bool open(const std::string& path);
    // The same for an archive already in memory; `origin` names it in the
    // debug line.
    bool openBytes(std::string data, std::string_view origin);

    bool isOpen() const { return open_; }
    size_t count() const { return entries_.size(); }
    // The stored resource names, in order.
    std::vector<std::string> names() const;

    // The bytes of the resource for `pathName` ("controls\knob.bmp"); nullopt
    // when there is none. The view lives as long as this archive is neither
    // opened again nor destroyed.
    std::optional<std::string_view> bytes(std::string_view pathName) const;

    // The resource for `pathName` read as a Windows bitmap; a null image when
    // there is none or it is not a bitmap.
    QImage image(std::string_view pathName) const;

  private:
    struct Extent {
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    std::string data_;
    std::map<std::string, Extent, std::less<>> entries_;
    bool open_ = false;
};

// Where the program looks for its archive: the folder of the program itself.
std::string resourceArchivePath(std::string_view executablePath);

}  // namespace sv::app
