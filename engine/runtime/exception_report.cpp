// The one-line report of an exception caught at a boundary of the engine.
#include "engine/internal.h"
#include "platform/debug_output.h"
#include "platform/fault_guard.h"

namespace sv::engine {

void reportException(std::string_view name, const std::exception& error) {
    debugLinef("%.*s: %s [%s]", static_cast<int>(name.size()), name.data(),
               exceptionClassName(error).c_str(), error.what());
}

void reportUnknownException(std::string_view name) {
    debugLinef("%.*s: %s []", static_cast<int>(name.size()), name.data(),
               currentExceptionClassName().c_str());
}

}  // namespace sv::engine
