// What the plug-in registry and the message bus share inside the engine.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/plugin_api.h"
#include "platform/message_queue.h"

namespace sv::engine {

// The thread identifiers of the running instances, oldest first, taken under
// the registry's lock (broadcasts walk this copy, not the live list).
std::vector<uint32_t> instanceThreadIds();

// The bus's view of a platform message, which has the same layout.
inline const SvMessage* asSvMessage(const sv::Message& message) {
    return reinterpret_cast<const SvMessage*>(&message);
}

}  // namespace sv::engine
