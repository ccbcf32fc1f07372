// Engine threads post to the main window's target from any thread; the wake
// callback runs on the posting thread and only schedules a drain on the Qt
// main thread, at most one at a time. The drain takes messages in arrival
// order and, for each, copies the block (getMsgPrmN) and frees it (finishMsg)
// before the handler runs, so a handler that throws never leaks a block and
// the next message still arrives. One drain runs for a slice of time at most
// and leaves the rest to the next.
#include "app/shell/message_bridge.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <mutex>

#include "app/core/error_report.h"
#include "app/core/message_targets.h"
#include "engine/engine.h"

namespace sv::app {

// Shared between the bridge and the wake callbacks still running on engine
// threads while the bridge goes away.
struct MessageBridge::WakeSink {
    std::mutex mutex;
    MessageBridge* bridge = nullptr;
    std::atomic<bool> drainScheduled{false};

    void wake() {
        if (drainScheduled.exchange(true)) return;
        std::lock_guard lock(mutex);
        if (!bridge) return;
        QMetaObject::invokeMethod(bridge, &MessageBridge::drain, Qt::QueuedConnection);
    }
};

namespace {

constexpr std::chrono::milliseconds kDrainSlice{8};

EngineMessage copyAndFinish(const sv::Message& taken) {
    SvMessage message{taken.message, taken.wParam, taken.lParam, taken.target, taken.time};
    EngineMessage copy{taken.message, taken.wParam, {}};
    if (message.lParam != 0) {
        const int32_t size = _mgetsize(reinterpret_cast<const void*>(message.lParam));
        if (size > 0) {
            copy.block.resize(static_cast<size_t>(size));
            getMsgPrmN(&message, copy.block.data(), size);
        }
    }
    finishMsg(&message);
    return copy;
}

}  // namespace

MessageBridge::MessageBridge(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), sink_(std::make_shared<WakeSink>()) {
    sink_->bridge = this;
    std::weak_ptr<WakeSink> sink = sink_;
    target_ = sv::registerWindowTarget([sink] {
        if (auto alive = sink.lock()) alive->wake();
    });
}

MessageBridge::~MessageBridge() {
    {
        std::lock_guard lock(sink_->mutex);
        sink_->bridge = nullptr;
    }
    sv::unregisterWindowTarget(target_);
}

void MessageBridge::drain() {
    sink_->drainScheduled = false;
    // A flood (an answer for every line of a long playlist) is taken in
    // slices: the rest waits for a drain of its own, so timers, input and
    // painting get the thread in between.
    const auto sliceEnd = std::chrono::steady_clock::now() + kDrainSlice;
    sv::Message taken;
    while (sv::takeTargetMessage(target_, taken)) {
        EngineMessage message = copyAndFinish(taken);
        guarded("MessageBridge", [&] { handler_(message); });
        if (std::chrono::steady_clock::now() >= sliceEnd) {
            if (sv::queuedMessageCount(target_) > 0) sink_->wake();
            return;
        }
    }
}

namespace {

class BridgeTarget : public MessageTarget {
  public:
    explicit BridgeTarget(MessageHandler handler) : bridge_(std::move(handler)) {}
    sv::TargetId target() const override { return bridge_.target(); }

  private:
    MessageBridge bridge_;
};

}  // namespace

void installMessageTargets() {
    setMessageTargetFactory([](MessageHandler handler) -> std::unique_ptr<MessageTarget> {
        return std::make_unique<BridgeTarget>(std::move(handler));
    });
}

}  // namespace sv::app
