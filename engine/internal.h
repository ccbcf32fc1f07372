// What the engine's own files share and nobody outside sees.
#pragma once

#include <exception>
#include <string_view>

namespace sv::engine {

// Message-bus statistic: one more message posted (successful or not).
void countPostedMessage();

// "name: class [message]" on the debug output, for an exception caught at a
// boundary of the engine.
void reportException(std::string_view name, const std::exception& error);
void reportUnknownException(std::string_view name);

}  // namespace sv::engine
