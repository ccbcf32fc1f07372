// The engine's language unit. Engine texts the user sees carry a key and a
// default, "Key###Default"; the front end switches the engine's language
// file through setEngineLang. The unit lives for the whole process (plug-in
// threads may look texts up after main returns) and locks itself, so a
// switch never frees text a lookup reads. What its lookups added is written
// back when the process ends.
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/immortal.h"
#include "platform/language.h"

namespace sv::engine {

namespace {

sv::LanguageUnit& engineLanguage() {
    static sv::Immortal<sv::LanguageUnit> unit;
    return *unit;
}

// Writes the additions back at exit without ending the unit.
struct WriteBackAtExit {
    ~WriteBackAtExit() { engineLanguage().writeBack(); }
} writeBackAtExit;

}  // namespace

std::string localize(std::string_view keyed) {
    return engineLanguage().localize(keyed);
}

}  // namespace sv::engine

extern "C" SV_EXPORT void setEngineLang(const char* folder, const char* language,
                                        const char* fileName) {
    sv::engine::engineLanguage().setLanguage(folder ? folder : "", language ? language : "",
                                             fileName ? fileName : "");
}
