// Fuzzes the registry store's file reader on arbitrary bytes, as a damaged or
// foreign store file would be found. The store must answer for every key and
// value it lists; after one change its file must read back to the same tree.
// Any breach traps, so the fuzzer keeps the input.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/debug_output.h"
#include "platform/registry.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string scratchFolder() {
    sv::setDebugLogPath("");
    std::string pattern =
        (std::filesystem::temp_directory_path() / "registry-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr);
    return pattern;
}

// The tree below `key` as text: every key, and every value with its kind.
void describe(const sv::RegistryStore& store, const std::string& key, std::string& out) {
    out += "[" + key + "]\n";
    for (const std::string& name : store.valueNames(key)) {
        const auto kind = store.valueKind(key, name);
        check(kind.has_value());
        out += name + "=";
        switch (*kind) {
            case sv::RegistryValueKind::String:
                out += "s:" + store.readString(key, name).value();
                break;
            case sv::RegistryValueKind::Integer:
                out += "i:" + std::to_string(store.readInteger(key, name).value());
                break;
            case sv::RegistryValueKind::Binary:
                out += "b:" + std::to_string(store.readBinary(key, name).value().size());
                break;
        }
        out += '\n';
    }
    for (const std::string& subkey : store.subKeys(key)) {
        const std::string path = key.empty() ? subkey : key + '\\' + subkey;
        check(store.keyExists(path));
        describe(store, path, out);
    }
}

std::string tree(const sv::RegistryStore& store) {
    std::string out;
    describe(store, "", out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = scratchFolder();
    const std::string path = folder + "/registry";
    std::remove((path + ".damaged").c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);

    sv::RegistryStore store(path);
    (void)tree(store);
    if (!store.writeString("Software\\Fuzz", "Name", "value")) return 0;
    const std::string written = tree(store);
    const sv::RegistryStore again(path);
    check(tree(again) == written);
    check(again.readString("Software\\Fuzz", "Name") == "value");
    return 0;
}
