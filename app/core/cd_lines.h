// The current playlist's lines of CD drives: lines named "X:..." show what was
// in drive X when they were added. The program keeps each drive's disc
// identity as "CDID_" + letter; at start-up the lines of a drive whose disc
// changed since (or that holds none) are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace sv::app {

// The identity of the disc in a drive; "" when it holds none.
using DiscIdentityReader = std::function<std::string(char drive)>;

// Deletes the branches of every line whose name is a drive form ("X:" and
// more) of a drive among `drives` whose disc identity differs, without
// case, from the stored "CDID_" + letter, or that holds no disc.
void dropStaleCdLines(Playlist pl, const std::vector<char>& drives,
                      const DiscIdentityReader& identityOf);

// The identity the drive table holds: read when the engine started and kept
// current by its monitor, so asking the drive again is not needed.
std::string driveTableIdentity(char drive);

// BC_CD_Loaded: remembers the drive's new identity (the block is a
// cdLoadedRec).
void rememberLoadedDisc(const std::vector<uint8_t>& block);

}  // namespace sv::app
