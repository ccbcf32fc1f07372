// Small file and drive helpers the other engine files use.
#pragma once

#include <cstdint>
#include <string_view>

namespace sv::engine {

// Makes a file writable by its owner, keeping its other permission bits.
bool clearReadOnly(std::string_view file);

// True when the name starts with a drive letter and ':' and that letter is a
// CD drive of the drive table.
bool isCDPath(std::string_view name);

// The serial of the disc in the drive of a CD path (its CD database id); 0
// otherwise.
uint32_t cdSerial(std::string_view name);

}  // namespace sv::engine
