// Fuzzes the record cache's reader on arbitrary bytes, as an svcache file of
// a memory stick or a share would be found. The file's records, read
// directly, must be what the cache answers through its exported calls; a
// record set and written must join them and leave every other one as it
// was; the records written must read back the same. Any breach traps, so the
// fuzzer keeps the input.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/describe/cache_file.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/debug_output.h"

namespace {

namespace engine = sv::engine;

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// A private configuration and a music folder in a scratch folder; the folder.
std::string setUp() {
    sv::setDebugLogPath("");
    std::string folder = (std::filesystem::temp_directory_path() / "svcache-fuzz-XXXXXX").string();
    check(mkdtemp(folder.data()) != nullptr);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    std::filesystem::create_directories(folder + "/app/bin");
    std::filesystem::create_directories(folder + "/m");
    engine::resetConfigStore(folder + "/app/bin/sonvel");
    return folder + "/m";
}

// What the exported calls answer for a record.
bool answersAsStored(const std::string& mediaFile, const engine::CacheRecords::Record& record) {
    void* data = nullptr;
    int32_t length = 0;
    if (cacheRecBuf(mediaFile.c_str(), record.kind.c_str(), &data, &length) != -1) return false;
    const bool same =
        std::string(static_cast<const char*>(data), static_cast<size_t>(length)) == record.data;
    _mfree(data);
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = setUp();
    const std::string cachePath = folder + "/svcache";
    FILE* file = std::fopen(cachePath.c_str(), "wb");
    check(file != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);

    const auto stored = engine::readCacheFile(cachePath);
    check(stored.has_value());
    for (const auto& record : stored->records()) {
        // Name parts that are no file name of this folder cannot be asked for.
        if (record.name.empty() || record.name == "." || record.name == ".." ||
            record.name.find_first_of("/\\") != std::string::npos || record.kind.empty())
            continue;
        check(answersAsStored(folder + "/" + record.name, record));
    }

    engine::CacheRecords expected = *stored;
    const std::string added = std::string("set by the fuzzer") + '\0';
    expected.set("fuzz.mp3", "desc", added);
    setCacheRec((folder + "/fuzz.mp3").c_str(), "desc", "set by the fuzzer");
    engine::flushRecordCache();
    const auto written = engine::readCacheFile(cachePath);
    check(written.has_value() && written->records() == expected.records());

    check(engine::writeCacheFile(cachePath, *written));
    const auto again = engine::readCacheFile(cachePath);
    check(again.has_value() && again->records() == written->records());
    return 0;
}
