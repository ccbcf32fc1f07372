// The table of configuration keys. Readers still pass their default at the
// call (configInt("cfduration", 3000)); this table is the one place that lists
// them all, and the tests hold the store's answers on a fresh install to it.
#include "engine/runtime/config_keys.h"

#include <array>

#include "platform/text.h"

namespace sv::engine {

namespace {

using enum ConfigKind;

constexpr ConfigKey kKeys[] = {
    {"autoStart", Bool, "1", 0},
    {"tbPlaylist", Bool, "1", 0},
    {"tbFile", Bool, "1", 0},
    {"tbSeek", Bool, "0", 0},
    {"tbPlay", Bool, "1", 0},
    {"tbHints", Bool, "1", 0},
    {"scrollTitle", Bool, "1", 0},
    {"trayAnim", Bool, "1", 0},
    {"tagFmt", String, kDefaultTitleFormat, 0},
    {"minMode_0", Int, "2", 0},
    {"minMode_1", Int, "1", 0},
    {"hotkeyMod", Int, "0", 0},
    {"lyrInDb", Bool, "1", 0},
    {"lyrDbFmt", String, "@[%a%t][%a - %t.txt]![%a%t][%f.txt]", 0},
    {"lyrSrcFmt", String, "%f.%e.txt", 0},
    {"lyrDir", String, nullptr, 0},  // the program's base directory + "/lyrics"
    {"videoFx", Int, "0", 0},
    {"alphaconst", Int, "220", 0},
    {"alphamain", Int, "180", 0},
    {"alphagrad", Int, "255", 0},
    {"texture", String, "", 0},
    {"newStyleBrowse", Bool, "1", 0},
    {"newStyleOpen", Bool, "1", 0},
    {"menuStyle", Int, "0", 0},
    {"showGroupTime", Bool, "1", 0},
    {"showTrackTime", Bool, "1", 0},
    {"showTooltips", Bool, "1", 0},
    {"autoOemCvt", Bool, "0", 0},
    {"plcodepage", String, "", 0},  // legacy code page of playlist lines; empty: by the locale
    {"cdAutoOpen", String, kDefaultCdAutoOpen, 0},
    {"cdImages", String, "", 0},   // CD images to list as drives: full paths separated by '|'
    {"cdPollMs", Int, "1000", 0},  // how often the CD monitor reads the drives again
    {"Lang", String, nullptr, 0},  // the user's language when the program has it, else "en"
    {"userExt", String, "", 0},
    {"decoder_priority", Int, "2", 0},
    {"vis_priority", Int, "2", 0},
    {"winampvis_priority", Int, "1", 0},
    {"sampler_priority", Int, "2", 0},
    {"noSampler", Bool, "0", 0},
    {"preferFP", Bool, "1", 0},
    {"outParams", Record, nullptr, 36},
    {"dspData", Record, nullptr, 108},
    {"eqSource", Int, "0", 0},
    {"eqFile", String, "", 0},
    {"eqSave", Record, nullptr, 52},
    {"eqChanged", Bool, "0", 0},
    {"crossfade", Bool, "0", 0},
    {"fademode", Int, "0", 0},
    {"cfduration", Int, "3000", 0},
    {"skipStart", Bool, "0", 0},
    {"skipStartS", Bool, "0", 0},
    {"skipStartL", Int, "0", 0},
    {"skipEnd", Bool, "0", 0},
    {"skipEndS", Bool, "0", 0},
    {"skipEndL", Int, "0", 0},
    {"silenceLevel", Int, "-80", 0},
    {"loop1", Bool, "0", 0},
    {"loop2", Bool, "0", 0},
    {"shuffle", Bool, "0", 0},
    {"remTime", Bool, "0", 0},
    {"l2Group", Bool, "0", 0},
    {"skin", String, "Default", 0},
    {"visData", Record, nullptr, 392},
    {"lastVisC", String, "", 0},
    {"lastVisN", Int, "0", 0},
    {"timer2", Record, nullptr, 30},
    {"curFileN", Int, "0", 0},
    {"winstate", Int, "0", 0},
    {"state<n>_left", Int, nullptr, 0},  // the caller supplies the default
    {"state<n>_top", Int, nullptr, 0},
    {"Topmost_<n>", Bool, nullptr, 0},
    {"open_eq", Bool, "0", 0},
    {"open_ds", Bool, "0", 0},
    {"open_info", Bool, "0", 0},
    {"open_setup", Bool, "0", 0},
    {"open_cddb", Bool, "0", 0},
    {"open_timer", Bool, "0", 0},
    {"seenAbout", Bool, "0", 0},
    {"CDID_<d>", String, "", 0},
    {"Topmost", Bool, "0", 0},
    {"video_cx", Int, nullptr, 0},  // half the screen width
    {"video_cy", Int, nullptr, 0},  // half the screen height
    {"video_cw", Int, "1000", 0},
    {"video_ch", Int, "1000", 0},
    {"video_cpl", Bool, "0", 0},
    {"video_img", Bool, "0", 0},
    {"video_stat", Bool, "0", 0},
    {"videoctl<n>", Int, nullptr, 0},
    {"CDDBDesc", String, "", 0},
    {"cddbDir", String, nullptr, 0},      // the base directory + "/cddb"
    {"cdPlayerIni", String, nullptr, 0},  // the per-user folder + "/cdplayer.ini"
};

}  // namespace

std::span<const ConfigKey> configKeys() {
    return kKeys;
}

const ConfigKey* findConfigKey(std::string_view name) {
    for (const ConfigKey& key : kKeys)
        if (equalsNoCase(key.name, name)) return &key;
    return nullptr;
}

}  // namespace sv::engine
