// Settings of the program's section of config.dat, stored only when they
// change: each store replaces config.dat with a synced file, and shutdown
// would otherwise pay for a dozen of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sv::app {

void storeInt(const std::string& key, int32_t value);
void storeBool(const std::string& key, bool value);
// A record of `size` bytes, stored unless the saved one reads back the same.
void storeRecord(const std::string& key, const void* data, size_t size);

}  // namespace sv::app
