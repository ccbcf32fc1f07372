// Titles for a new record from "cdplayer.ini", the INI file in which CD players
// of the old desktop kept what their users typed: one section per disc, named
// by its media identity, with "artist", "title" and the track titles under
// "0", "1", ... The file's place is the setting "cdPlayerIni"; by default it
// lies beside the user's configuration file. Such files come from other
// machines and are often Windows-1252, read as such when not UTF-8.
//
// The outside lookup library that could add titles as well is not part of
// this system, so no library is loaded here: the import works without it.
#include "engine/cd/internal.h"
#include "engine/engine.h"
#include "engine/runtime/config.h"
#include "platform/atomic_file.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace sv::engine::cd {

namespace {

// Old files hold every disc ever played; still a few hundred KiB.
constexpr size_t kCdPlayerIniMax = size_t{16} << 20;

std::string cdPlayerIniPath() {
    const std::string fallback = path::join(directories().perUser, "cdplayer.ini");
    char file[SV_CONFIG_STRING_SIZE];
    configString("cdPlayerIni", file, fallback.c_str());
    return file;
}

std::optional<ProfileFile> cdPlayerIni() {
    const std::string file = cdPlayerIniPath();
    const std::optional<std::string> bytes = readRegularFile(file, kCdPlayerIniMax);
    if (!bytes) return std::nullopt;
    return ProfileFile::parse(file, legacyToUtf8(*bytes, "WINDOWS-1252"));
}

// A value that is there and not empty: an empty artist makes no " / " title.
std::optional<std::string> nonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

void importTitles(DiscRecord& record) {
    if (record.mediaIdentity.empty()) return;
    const std::optional<ProfileFile> ini = cdPlayerIni();
    if (!ini) return;
    const std::string& section = record.mediaIdentity;
    const std::optional<std::string> artist = nonEmpty(ini->value(section, "artist"));
    const std::optional<std::string> title = nonEmpty(ini->value(section, "title"));
    if (artist || title) {
        const std::string both = artist && title ? *artist + " / " + *title
                                 : artist        ? *artist
                                                 : *title;
        record.discTitle = std::string(cutUtf8(both, kDiscTitleMax));
    }
    record.ensureTracks(record.trackCount);
    for (int32_t track = 0; track < record.trackCount; ++track) {
        if (std::optional<std::string> name = ini->value(section, std::to_string(track)))
            record.trackTitles[static_cast<size_t>(track)] = std::string(cutUtf8(*name, kTitleMax));
    }
}

}  // namespace sv::engine::cd
