// What the files of playback control share: the open contexts' hand-over
// from the decoder host, and the claims on shared status blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/plugin_api.h"

namespace sv::engine {

// ---- Open contexts (open_context.cpp) ----------------------------------------

// The instance has opened its file: the context that started it is done with
// and is freed. Nothing happens for an instance no context started.
void releaseOpenContextOf(uint32_t instance);

// The contexts the engine holds now.
size_t liveOpenContextCount();

// ---- Output streams of instances (output_streams.cpp) --------------------------

// Which output stream each instance plays through, for joins between
// instances. A stream host registers its stream once it has one and
// unregisters it before closing it.
void registerOutputStream(uint32_t instance, int32_t stream);
void unregisterOutputStream(uint32_t instance);
// The instance's stream, or -1.
int32_t outputStreamOf(uint32_t instance);
// outStartAfter(stream, the stream of `previous`), looked up and called under
// the table's lock, so that the stream named is still `previous`'s and not
// one reopened under the same number; an instance without a stream is -1,
// and `stream` starts at once.
void startOutputAfter(int32_t stream, uint32_t previous);

// ---- Status blocks (status_block.cpp) -----------------------------------------

// One instance's right to write a status block that other instances may name
// too (two streams cross-fading share the host's block). The instance that
// opened a file last owns the block; only the owner writes it, each field
// with one atomic 32-bit store under the claims' lock, so a superseded
// instance can never write after the new owner took over.
class StatusBlockWriter {
  public:
    explicit StatusBlockWriter(uint32_t instance) : instance_(instance) {}
    ~StatusBlockWriter() { release(); }
    StatusBlockWriter(const StatusBlockWriter&) = delete;
    StatusBlockWriter& operator=(const StatusBlockWriter&) = delete;

    // A new open names this block: claims it when nobody owns it.
    void attach(playStatus* block);
    // The open succeeded: takes the block over from whoever owns it.
    void takeOver();
    // The file is closed: gives the block up if this instance owns it.
    void release();

    void write(int32_t playStatus::*field, int32_t value);
    bool attached() const { return block_ != nullptr; }

  private:
    uint32_t instance_;
    playStatus* block_ = nullptr;
};

}  // namespace sv::engine
