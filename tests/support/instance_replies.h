// The replies of playback instances as a test's window target receives
// them: the message, the instance that sent it, and the first int32 of its
// block (a status code, or the flags of IN_RE_Open_Ok).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ostream>
#include <vector>

#include "engine/engine.h"
#include "platform/message_queue.h"

namespace sv::test {

inline constexpr auto kReplyWait = std::chrono::seconds(60);

struct Reply {
    uint32_t message = 0;
    uint32_t instance = 0;
    int32_t value = 0;
    bool operator==(const Reply&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Reply& reply) {
    return out << '{' << reply.message << " from " << reply.instance << ": " << reply.value << '}';
}

inline Reply status(uint32_t instance, int32_t code) {
    return {IN_RE_Status, instance, code};
}
inline Reply event(uint32_t message, uint32_t instance) {
    return {message, instance, 0};
}
inline Reply openedOk(uint32_t instance, int32_t flags = SV_OPENED_OUTPUT) {
    return {IN_RE_Open_Ok, instance, flags};
}

// The next reply to the window; a failure (and message 0) when none comes.
inline Reply nextReply(TargetId window) {
    Message message;
    if (!takeTargetMessage(window, message, kReplyWait)) {
        ADD_FAILURE() << "no reply";
        return {};
    }
    Reply reply{message.message, static_cast<uint32_t>(message.wParam), 0};
    if (void* data = reinterpret_cast<void*>(message.lParam)) {
        std::memcpy(&reply.value, data, std::min<size_t>(sizeof reply.value, _mgetsize(data)));
        _mfree(data);
    }
    return reply;
}

// The replies up to and including `last`.
inline std::vector<Reply> repliesUntil(TargetId window, const Reply& last) {
    std::vector<Reply> replies;
    do replies.push_back(nextReply(window));
    while (replies.back() != last && replies.back().message != 0);
    return replies;
}

}  // namespace sv::test
