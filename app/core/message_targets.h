// Message targets of their own for windows that hear engine messages beside
// the main window (a playlist editor hears the answers to its information
// queries). The delivery onto the GUI thread lives in app/shell, above the
// windows, so the shell (and a test) registers the factory here and a window
// asks for a target through it. Without a factory a window gets none and
// simply hears nothing. GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include "app/core/engine_message.h"
#include "platform/message_queue.h"

namespace sv::app {

// A registered target: messages posted to target() reach the handler on the
// GUI thread, in arrival order, until the object goes.
class MessageTarget {
  public:
    virtual ~MessageTarget() = default;
    virtual sv::TargetId target() const = 0;
};

using MessageHandler = std::function<void(const EngineMessage&)>;
using MessageTargetFactory = std::function<std::unique_ptr<MessageTarget>(MessageHandler)>;

// Replaces the factory; an empty one removes it.
void setMessageTargetFactory(MessageTargetFactory factory);

// A new target delivering to `handler`, or null when no factory is set.
std::unique_ptr<MessageTarget> makeMessageTarget(MessageHandler handler);

}  // namespace sv::app
