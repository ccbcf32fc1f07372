// The front end's language unit lives for the whole process and is written
// back by a guard at exit, after main returns.
#include "app/core/localize.h"

#include "platform/immortal.h"

namespace sv::app {

namespace {

struct WriteBackAtExit {
    ~WriteBackAtExit() { frontEndLanguage().writeBack(); }
} writeBackAtExit;

}  // namespace

sv::LanguageUnit& frontEndLanguage() {
    static sv::Immortal<sv::LanguageUnit> unit;
    return *unit;
}

std::string localize(std::string_view keyed) {
    return frontEndLanguage().localize(keyed);
}

std::string localizeFormat(std::string_view keyed, const std::vector<std::string_view>& arguments) {
    return frontEndLanguage().format(keyed, arguments);
}

std::string pluralOfFile(int64_t count) {
    return frontEndLanguage().pluralOfFile(count);
}

}  // namespace sv::app
