// The bridge that delivers engine messages posted to the main window onto the
// Qt main thread, in arrival order, each with its own copy of the block.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/engine_message.h"
#include "platform/message_queue.h"

namespace sv::app {

class MessageBridge : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(const EngineMessage&)>;

    explicit MessageBridge(Handler handler, QObject* parent = nullptr);
    ~MessageBridge() override;

    // The window target the engine posts to (the main window's "handle").
    sv::TargetId target() const { return target_; }

    // Delivers everything queued now; the wake-up also ends up here.
    void drain();

  private:
    struct WakeSink;
    Handler handler_;
    std::shared_ptr<WakeSink> sink_;
    sv::TargetId target_ = 0;
};

// Lets windows below the shell have targets of their own
// (app/core/message_targets.h), each delivered by a bridge of its own.
void installMessageTargets();

}  // namespace sv::app
