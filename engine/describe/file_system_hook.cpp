// Descriptions owned by plug-ins: operations 1 (get description) and 2 (set
// description) of the plug-ins' file-system hook (fsControl).
//
// A plug-in writes its answer into the record's 256-byte field; it is read
// only up to that field's end and cut to 255 bytes on a character boundary,
// whether or not the plug-in terminated it.
#include <cstring>
#include <string>
#include <string_view>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

constexpr int32_t kGetDescription = 1;
constexpr int32_t kSetDescription = 2;

}  // namespace

std::optional<std::string> descriptionFromPlugins(std::string_view fileName) {
    const std::string name(fileName);
    fsControlRec record{};
    record.name = name.c_str();
    record.operation = kGetDescription;
    if (fsControl(&record) != SV_OK) return std::nullopt;
    const std::string_view text(record.description,
                                strnlen(record.description, sizeof record.description));
    if (text.empty()) return std::nullopt;
    return std::string(cutUtf8(text, kDescriptionBytes - 1));
}

bool storeDescriptionInPlugins(std::string_view fileName, std::string_view description) {
    const std::string name(fileName);
    fsControlRec record{};
    record.name = name.c_str();
    record.operation = kSetDescription;
    copyToBuffer(record.description, sizeof record.description, description);
    return fsControl(&record) == SV_OK;
}

}  // namespace sv::engine
