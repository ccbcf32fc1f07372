// What the engine's own files share and nobody outside sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sv::engine {

// Booleans cross the boundary as all bits set (true) and 0.
constexpr int32_t kTrue = -1;

// The text of a "Key###Default" engine text in the user's language.
std::string localize(std::string_view keyed);

// Message-bus statistic: one more message posted (successful or not).
void countPostedMessage();

// Broadcasts BC_Pl_Change: the playlist, folder or drive of this name
// changed. The block is the name in 260 bytes, cut on a character boundary.
void broadcastPlaylistChange(std::string_view name);

// A message's parameter block: a heap block of the memory manager holding a
// copy of `length` bytes of `data` (zeroes when `data` is null); null for a
// length of 0 or less. Heap blocks, not pool slots: a message is made on one
// thread and freed on another, and a backlog of messages must not take the
// slots the engine's own small blocks use.
void* newMessageBlock(const void* data, int32_t length, const char* tag);

}  // namespace sv::engine
