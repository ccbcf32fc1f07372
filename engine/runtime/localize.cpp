// Engine texts that the user sees carry a key and a default, "Key###Default".
// Until the engine's language file is read, the default stands.
#include "engine/internal.h"

namespace sv::engine {

std::string localize(std::string_view keyed) {
    size_t mark = keyed.find("###");
    return std::string(mark == std::string_view::npos ? keyed : keyed.substr(mark + 3));
}

}  // namespace sv::engine
