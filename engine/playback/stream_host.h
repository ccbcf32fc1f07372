// The stream host: the thread of a player instance that plays one file at a
// time from a PCM source through the output library. The decoder host and
// the CD player are stream hosts; what differs between them is a
// StreamPlayer's to decide.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/playback/pcm_source.h"
#include "engine/plugin_api.h"

namespace sv::engine {

class StatusBlockWriter;

class StreamPlayer {
  public:
    virtual ~StreamPlayer() = default;

    // "Key###Default": what faults are reported under.
    virtual const char* reportText() const = 0;
    // The source of the file an open command names; nothing when it cannot
    // be played. `output` is the output's format now.
    virtual std::unique_ptr<PcmSource> open(const inOpenCmd& command, const PcmFormat& output) = 0;
    // Whether play, stop and seek act now.
    virtual bool acts() const { return true; }
    // At its end a file is closed, or kept open and stopped.
    virtual bool staysOpenAtEnd() const { return false; }
    // The end counts as reached this many milliseconds before the length.
    virtual int32_t endMarginMs() const { return 0; }
    // The file opened: what the player adds to the status block.
    virtual void opened(StatusBlockWriter&) {}
    // The file is closed (by a command, at its end, by a new open).
    virtual void closed() {}
    // BC_Priority arrived.
    virtual void priorityChanged() {}
};

// Runs the host on the calling thread (its queue exists) until WM_QUIT,
// CMD_Quit or IN_CMD_Detach. Replies go to notifyTarget until an
// IN_CMD_Open names another sender.
void runStreamHost(uint32_t notifyTarget, StreamPlayer& player);

}  // namespace sv::engine
