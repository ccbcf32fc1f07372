// TEMPORARY: stand-ins for parts being built on other branches; removed at merge.
#include "app/core/master_volume.h"
#include "app/core/vis_modules.h"
#include "app/core/vis_settings.h"

// Declared weak, so a strong definition of the same symbol in the link takes its place; this one
// answers 0 whatever it is given.
extern "C" __attribute__((weak)) int32_t visPluginConfig(const char*, int32_t, void*) {
    return 0;
}

namespace sv::app {
__attribute__((weak)) std::string visModuleFolder() {
    return {};
}
__attribute__((weak)) std::vector<VisModule> listVisModules(const std::string&) {
    return {};
}
// Rejects empty names, names holding '/', "." and "..", and every name when the folder is empty;
// "x.so" in "/v" passes, "../x.so" does not.
__attribute__((weak)) bool isVisModuleName(const std::string& folder, std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." &&
           name != ".." && !folder.empty();
}
__attribute__((weak)) visSettings defaultVisSettings() {
    visSettings s{};
    s.mode = 1;
    s.scopeFade = 16;
    s.specFall = 24;
    s.peaks = 5;
    s.bars = 256;
    return s;
}
// Reads the "visData" record; when configRec reports failure, the defaults above are returned
// instead.
__attribute__((weak)) visSettings loadVisSettings() {
    visSettings s{};
    if (!configRec("visData", &s, sizeof s)) s = defaultVisSettings();
    return s;
}
// Only writes the record back to the configuration.
__attribute__((weak)) void applyVisSettings(const visSettings& s) {
    setConfigRec("visData", &s, sizeof s);
}
// Both volume functions answer -1 here.
__attribute__((weak)) int32_t masterVolume() {
    return -1;
}
__attribute__((weak)) int32_t stepMasterVolume(int32_t) {
    return -1;
}
}  // namespace sv::app
