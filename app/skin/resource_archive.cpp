// Checking an archive before anything is looked up in it: every field the
// index holds is checked against the file read into memory, with sizes summed
// in 64 bits, so no later lookup can reach outside data_.
#include "app/skin/resource_archive.h"

#include <utility>
#include <vector>

#include "app/skin/resource_archive_format.h"
#include "app/skin/resource_name.h"
#include "platform/atomic_file.h"
#include "platform/debug_output.h"
#include "platform/path.h"

namespace sv::app {

namespace {

namespace format = resource_archive;

// Reads little-endian fields from the front of the file, refusing to read past
// its end.
class IndexReader {
  public:
    explicit IndexReader(std::string_view data) : data_(data) {}

    size_t position() const { return position_; }

    bool readUint32(uint32_t& value) {
        if (data_.size() - position_ < 4) return false;
        value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(data_[position_ + i]);
        position_ += 4;
        return true;
    }

    bool readText(size_t length, std::string_view& text) {
        if (data_.size() - position_ < length) return false;
        text = data_.substr(position_, length);
        position_ += length;
        return true;
    }

  private:
    std::string_view data_;
    size_t position_ = 0;
};

struct ParsedEntry {
    std::string_view name;
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Why `data` is no archive, or empty when it is one; `entries` receives the
// index.
std::string parseIndex(std::string_view data, std::vector<ParsedEntry>& entries) {
    IndexReader reader(data);
    std::string_view magic;
    uint32_t rawCount = 0;
    if (!reader.readText(format::kMagic.size(), magic) || magic != format::kMagic)
        return "not a resource archive";
    if (!reader.readUint32(rawCount)) return "truncated header";
    // The count is stored signed; every entry takes at least its fixed fields
    // and a one-byte name, which bounds the count by the file's size.
    const int32_t count = static_cast<int32_t>(rawCount);
    const size_t smallestEntry = format::kEntryFixedSize + 1;
    if (count < 0 ||
        static_cast<size_t>(count) > (data.size() - format::kHeaderSize) / smallestEntry)
        return "entry count " + std::to_string(count) + " does not fit the file";

    entries.resize(static_cast<size_t>(count));
    for (ParsedEntry& entry : entries) {
        uint32_t nameLength = 0;
        if (!reader.readUint32(nameLength)) return "truncated index";
        if (nameLength == 0 || nameLength > format::kMaxNameLength)
            return "name of length " + std::to_string(nameLength);
        if (!reader.readText(nameLength, entry.name) || !reader.readUint32(entry.offset) ||
            !reader.readUint32(entry.size))
            return "truncated index";
        // Lookups apply the name rule to what they ask for; a name not stored
        // in that form could never be found and marks a foreign writer.
        if (resourceName(entry.name) != entry.name)
            return "name \"" + std::string(entry.name) + "\" not in stored form";
    }

    const uint64_t indexEnd = reader.position();
    for (const ParsedEntry& entry : entries) {
        // In 64 bits offset + size cannot wrap, so an entry whose end
        // overflows uint32 lands past the end of any file we accept.
        const uint64_t end = uint64_t{entry.offset} + entry.size;
        if (entry.offset < indexEnd) return std::string(entry.name) + " overlaps the index";
        if (end > data.size()) return std::string(entry.name) + " reaches past the end";
    }
    return {};
}

}  // namespace

bool ResourceArchive::open(const std::string& path) {
    std::string error;
    std::optional<std::string> data = readRegularFile(path, format::kMaxArchiveSize, &error);
    if (!data) {
        *this = ResourceArchive();
        debugLinef("Resource archive %s: %s; running without it", path.c_str(), error.c_str());
        return false;
    }
    return openBytes(std::move(*data), path);
}

bool ResourceArchive::openBytes(std::string data, std::string_view origin) {
    *this = ResourceArchive();
    std::vector<ParsedEntry> parsed;
    std::string why =
        data.size() > format::kMaxArchiveSize ? "over the size limit" : parseIndex(data, parsed);
    std::map<std::string, Extent, std::less<>> entries;
    for (const ParsedEntry& entry : parsed) {
        if (!why.empty()) break;  // the index is damaged; its names are no use
        if (!entries.emplace(std::string(entry.name), Extent{entry.offset, entry.size}).second)
            why = "two entries named " + std::string(entry.name);
    }
    if (!why.empty()) {
        debugLinef("Resource archive %.*s is damaged (%s); running without it",
                   static_cast<int>(origin.size()), origin.data(), why.c_str());
        return false;
    }
    data_ = std::move(data);
    entries_ = std::move(entries);
    open_ = true;
    return true;
}

std::vector<std::string> ResourceArchive::names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) names.push_back(entry.first);
    return names;
}

std::optional<std::string_view> ResourceArchive::bytes(std::string_view pathName) const {
    auto found = entries_.find(resourceName(pathName));
    if (found == entries_.end()) return std::nullopt;
    return std::string_view(data_).substr(found->second.offset, found->second.size);
}

QImage ResourceArchive::image(std::string_view pathName) const {
    std::optional<std::string_view> stored = bytes(pathName);
    // QImage takes an int length; the archive's size limit keeps it in range.
    if (!stored || stored->empty()) return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(stored->data()),
                            static_cast<int>(stored->size()), "BMP");
}

std::string resourceArchivePath(std::string_view executablePath) {
    return path::join(path::folderWithoutSeparator(executablePath), "RESOURCE.DAT");
}

}  // namespace sv::app
