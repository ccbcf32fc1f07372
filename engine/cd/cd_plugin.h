// The built-in plug-in "cdaudio": what it answers for CD paths through the
// plug-ins' file-system hook and file check, and its player instances.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/cd/cd_paths.h"
#include "engine/cd/internal.h"
#include "engine/plugin_api.h"

namespace sv::engine::cd {

// ---- Descriptions (cd_descriptions.cpp) --------------------------------------------------------

// The description of a CD path: the database's title of the disc or track,
// else "Unknown" or "Track N"; the list of discs has the setting "CDDBDesc".
std::string cdDescription(const CdPath& path);
// The same from a record already read (null: the disc is unknown).
std::string discTitleOf(const DiscRecord* record);
std::string trackTitleOf(const DiscRecord* record, int32_t track);
// Stores a description in the CD database (nothing for a disc it does not
// know, nor for a track the disc lacks) and queues information queries for
// every name the change shows under.
void storeCdDescription(const CdPath& path, std::string_view text);

// ---- Playlists (cd_playlists.cpp) ---------------------------------------------------------------

// Fills the playlist with the lines of a CD path: the known discs, or the
// tracks of a disc in its play order. False for names that are no list.
bool loadCdPlaylist(void* playlist, const CdPath& path);
// Stores the playlist's order of the disc's tracks as its play order.
// Nothing when the name is no disc; false when the record could not be written.
enum class SaveResult { NotADisc, Saved, Failed };
SaveResult saveCdPlaylist(void* playlist, const CdPath& path);

// ---- The hook and the file check (cd_file_system.cpp) -------------------------------------------

int32_t cdFileSystemControl(fsControlRec* record);
int32_t cdCheckFile(checkFileRec* file);

// ---- The player (cd_player.cpp) -----------------------------------------------------------------

// Runs a CD player instance on the calling thread until it is told to quit.
void runCdPlayer(uint32_t notifyTarget);

// The instance that owns a drive now; 0 for none.
uint32_t driveOwner(char drive);

}  // namespace sv::engine::cd
