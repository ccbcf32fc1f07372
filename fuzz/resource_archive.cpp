// Fuzzes the resource archive's reader on arbitrary bytes, as a damaged or
// foreign RESOURCE.DAT would arrive beside the program. An archive it accepts
// must answer for every name it lists, read its pictures without fault, and
// packed again from what it gave back read the same. Any breach traps, so the
// fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/skin/resource_archive.h"
#include "app/skin/resource_archive_writer.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sv::app::ResourceArchive archive;
    if (!archive.openBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz"))
        return 0;
    std::vector<sv::app::ResourceFile> files;
    for (const std::string& name : archive.names()) {
        auto bytes = archive.bytes(name);
        check(bytes.has_value());
        (void)archive.image(name);
        files.push_back({name, std::string(*bytes)});
    }
    auto repacked = sv::app::packResourceArchive(files);
    check(repacked.has_value());
    sv::app::ResourceArchive again;
    check(again.openBytes(*repacked, "repacked"));
    check(again.names() == archive.names());
    for (const auto& file : files) check(again.bytes(file.pathName) == file.bytes);
    return 0;
}
