// Stands in for the drive table's upkeep until it is built: no drive has a
// table of contents. Weak, so the real definition wins wherever it is linked.
#include "engine/cd/internal.h"

namespace sv::engine::cd {

__attribute__((weak)) std::optional<TableOfContents> driveTableOfContents(char) {
    return std::nullopt;
}

}  // namespace sv::engine::cd
