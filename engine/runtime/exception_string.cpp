// Readable one-line descriptions of faults: "thread: description at address".
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/runtime/diagnostics.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/message_queue.h"
#include "platform/text.h"

namespace {

// The size copyToBuffer is given for the caller's buffer, so every caller must supply at least
// this many bytes.
constexpr size_t kExceptionStringSize = 256;  // the callers' buffers

}  // namespace

using namespace sv::engine;

extern "C" SV_EXPORT void exceptionString(const SvExceptionRecord* record, char* buffer) {
    // A null record or buffer returns at once and writes nothing.
    if (!record || !buffer) return;
    // The address is printed in hexadecimal with at least eight zero-padded digits: 0x1234 prints
    // as 00001234.
    std::string text =
        threadDisplayName(sv::currentThreadId()) + ": " + sv::describeException(*record) +
        sv::formatText(" at %8.8llx", static_cast<unsigned long long>(
                                          reinterpret_cast<uintptr_t>(record->address)));
    sv::copyToBuffer(buffer, kExceptionStringSize, text);
}
