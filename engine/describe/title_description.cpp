// A description from a tag-information text: the five values through the
// title format of the setting "tagFmt" (formatDesc of the tag library).
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/runtime/config_keys.h"
#include "id3/id3.h"

namespace sv::engine {

std::string formatDescription(std::string_view tagText, std::string_view fileName) {
    const std::string text(tagText);
    char title[kDescriptionBytes], artist[kDescriptionBytes], album[kDescriptionBytes],
        year[kDescriptionBytes];
    int32_t track = 0;
    if (!decodeTagInfo(text.c_str(), title, artist, album, year, &track)) return {};
    char format[SV_CONFIG_STRING_SIZE];
    configString("tagFmt", format, kDefaultTitleFormat);
    char description[kDescriptionBytes];
    const std::string name(fileName);
    formatDesc(format, name.c_str(), title, artist, album, year, track, description);
    return description;
}

}  // namespace sv::engine
