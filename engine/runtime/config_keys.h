// Every configuration key of the system with its kind and the default its
// readers pass. Keys built at run time ("state" n "_left", "CDID_" d, ...)
// are listed by their pattern. Defaults that depend on the machine (folders,
// the user's language, the screen) are computed by their readers and have
// no text here.
#pragma once

#include <span>
#include <string_view>

namespace sv::engine {

enum class ConfigKind { Bool, Int, String, Record };

struct ConfigKey {
    const char* name;
    ConfigKind kind;
    const char* defaultText;  // the default in stored form ("1", "3000", text); null: computed
    int recordSize;           // bytes, for records
};

std::span<const ConfigKey> configKeys();
// Case-insensitive, like the store itself; null for keys not in the table.
const ConfigKey* findConfigKey(std::string_view name);

// The title format readers fall back to (a double quote around the last %t).
inline constexpr const char* kDefaultTitleFormat = "@[%a%t][@[%n][%n. ]%a \"%t\"]";
inline constexpr const char* kSecondTitleFormat = "@[%a%t][%a \"%t\"]";
inline constexpr const char* kDefaultCdAutoOpen = "playlist.m3u|cd.m3u";

}  // namespace sv::engine
