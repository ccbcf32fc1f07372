// One engine message as the main thread receives it: the number, the posting
// instance and its own copy of the block, so the engine's block is already
// released when a handler sees it.
#pragma once

#include <cstdint>
#include <vector>

namespace sv::app {

struct EngineMessage {
    uint32_t number = 0;
    uintptr_t sender = 0;        // wParam: the posting instance's identity
    std::vector<uint8_t> block;  // empty when the message carried none
};

}  // namespace sv::app
