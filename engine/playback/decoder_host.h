// The decoder host: the thread of an instance of the built-in plug-in
// "decode", which plays one file at a time through a decoder library and
// the output library.
#pragma once

#include <cstdint>

namespace sv::engine {

// Runs the decoder host on the calling thread (its queue exists) until
// WM_QUIT, CMD_Quit or IN_CMD_Detach. Replies go to notifyTarget until an
// IN_CMD_Open names another sender.
void runDecoderHost(uint32_t notifyTarget);

// "decoder_priority" (default 2) applied to the calling thread.
void applyDecoderPriority();

}  // namespace sv::engine
