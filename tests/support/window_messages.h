// Messages as a test's window target receives them, each with its own copy
// of the block the engine posted (the engine's block is freed here).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/message_queue.h"

namespace sv::test {

struct WindowMessage {
    uint32_t message = 0;
    std::string block;  // empty when the message carried none
};

// The next message to the window; nothing when none comes within `wait`.
inline std::optional<WindowMessage> takeWindowMessage(
    TargetId window, std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    Message message;
    if (!takeTargetMessage(window, message, wait)) return std::nullopt;
    WindowMessage taken{message.message, {}};
    if (auto* block = reinterpret_cast<char*>(message.lParam)) {
        taken.block.assign(block, static_cast<size_t>(_mgetsize(block)));
        _mfree(block);
    }
    return taken;
}

}  // namespace sv::test
