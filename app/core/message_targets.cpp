#include "app/core/message_targets.h"

namespace sv::app {

namespace {

MessageTargetFactory& factory() {
    static MessageTargetFactory registered;
    return registered;
}

}  // namespace

void setMessageTargetFactory(MessageTargetFactory newFactory) {
    factory() = std::move(newFactory);
}

std::unique_ptr<MessageTarget> makeMessageTarget(MessageHandler handler) {
    if (!factory()) return nullptr;
    return factory()(std::move(handler));
}

}  // namespace sv::app
