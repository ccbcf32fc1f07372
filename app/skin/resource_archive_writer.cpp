/*
 * Packs files into one archive blob. Each path is turned into its resource name, the files are
 * sorted by that name, and duplicates are refused. The full size is worked out before anything is
 * written, so the size limit is checked once and the output is reserved in a single allocation.
 * The blob is the magic, a 32-bit count, one index entry per file (name length, name, offset,
 * size) and then the file bytes in index order, with every number written low byte first.
 */
#include "app/skin/resource_archive_writer.h"

#include <algorithm>
#include <cstdint>

#include "app/skin/resource_archive_format.h"
#include "app/skin/resource_name.h"

namespace sv::app {

namespace {

namespace format = resource_archive;

// Emits exactly four bytes, least significant first: 0x01020304 becomes 04 03 02 01.
void appendUint32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

// Returning nullopt_t lets a caller write `return fail(...)` in a function returning an optional;
// a null error pointer simply drops the message.
std::nullopt_t fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> packResourceArchive(std::vector<ResourceFile> files,
                                               std::string* error) {
    for (ResourceFile& file : files) {
        // Names are replaced before any check, so the length and duplicate tests see the stored
        // form; "a/b" and "A\b" both become "A_B" and collide.
        file.pathName = resourceName(file.pathName);
        if (file.pathName.empty() || file.pathName.size() > format::kMaxNameLength) {
            return fail(error, "resource name of unusable length: \"" + file.pathName + "\"");
        }
    }
    // Sorting puts equal names next to each other, which the adjacent_find below relies on to
    // catch every duplicate.
    std::sort(files.begin(), files.end(),
              [](const ResourceFile& a, const ResourceFile& b) { return a.pathName < b.pathName; });
    auto duplicate = std::adjacent_find(
        files.begin(), files.end(),
        [](const ResourceFile& a, const ResourceFile& b) { return a.pathName == b.pathName; });
    if (duplicate != files.end()) {
        return fail(error, "two files named " + duplicate->pathName);
    }

    // The file data starts where the index ends: the header, then for each entry the fixed part
    // plus its name, so names of 10 and 12 bytes give kHeaderSize + 2 * kEntryFixedSize + 22.
    size_t indexEnd = format::kHeaderSize;
    size_t total = 0;
    for (const ResourceFile& file : files) {
        indexEnd += format::kEntryFixedSize + file.pathName.size();
        total += file.bytes.size();
    }
    total += indexEnd;
    if (total > format::kMaxArchiveSize) {
        return fail(error, "archive of " + std::to_string(total) + " bytes is over the limit of " +
                               std::to_string(format::kMaxArchiveSize));
    }

    std::string out;
    out.reserve(total);
    out.append(format::kMagic);
    appendUint32(out, static_cast<uint32_t>(files.size()));
    // The limit above keeps every offset and size inside uint32.
    size_t offset = indexEnd;
    for (const ResourceFile& file : files) {
        appendUint32(out, static_cast<uint32_t>(file.pathName.size()));
        out.append(file.pathName);
        // Offsets count from the start of the archive, beginning at indexEnd and growing by each
        // preceding file's size.
        appendUint32(out, static_cast<uint32_t>(offset));
        appendUint32(out, static_cast<uint32_t>(file.bytes.size()));
        offset += file.bytes.size();
    }
    // The data is written in the same sorted order as the index, so each entry's offset is where
    // its bytes actually land.
    for (const ResourceFile& file : files) out.append(file.bytes);
    return out;
}

}  // namespace sv::app
