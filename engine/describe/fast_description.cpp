// The quick description of a file: its name without folder and extension
// (fastDesc), computed from the text alone.
//
// Rules kept here:
// - '/' and '\' both separate ("C:\music\a.b.mp3" gives "a.b").
// - A name without a name part ("D:\", "http://host/") gives the whole name
//   without its extension; a name that is nothing but an extension (".mp3")
//   keeps it, so that a line never shows an empty description.
// - The result is cut to 255 bytes on a character boundary.
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

std::string fastDescription(std::string_view fileName) {
    const std::string_view name = path::fileName(fileName);
    std::string_view text = path::removeExtension(name);
    if (name.empty()) text = path::removeExtension(fileName);
    if (text.empty()) text = name;
    return std::string(cutUtf8(text, kDescriptionBytes - 1));
}

}  // namespace sv::engine

extern "C" SV_EXPORT int32_t fastDesc(const char* fileName, char* description) {
    using namespace sv::engine;
    if (!description) return kTrue;
    description[0] = '\0';
    sv::boundaryGuard("fastDesc", [&] {
        sv::copyToBuffer(description, kDescriptionBytes, fastDescription(fileName ? fileName : ""));
    });
    return kTrue;
}
