// A setting is read back with a default that differs from the value to store,
// so a missing key counts as changed.
#include "app/core/stored_settings.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"

namespace sv::app {

void storeInt(const std::string& key, int32_t value) {
    if (configInt(key.c_str(), value ^ 1) != value) setConfigInt(key.c_str(), value);
}

void storeBool(const std::string& key, bool value) {
    const int32_t stored = value ? -1 : 0;
    if (configBool(key.c_str(), value ? 0 : -1) != stored) setConfigBool(key.c_str(), stored);
}

void storeRecord(const std::string& key, const void* data, size_t size) {
    std::vector<char> saved(size);
    const int32_t length = static_cast<int32_t>(size);
    if (configRec(key.c_str(), saved.data(), length) && std::memcmp(saved.data(), data, size) == 0)
        return;
    setConfigRec(key.c_str(), data, length);
}

}  // namespace sv::app
