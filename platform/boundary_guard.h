// The guard at a library's boundary: an exported function (or a thread's
// loop, or an entry point a plug-in exports) runs its body through it, so
// that nothing thrown inside crosses into the caller. Whatever the body
// throws is reported on the debug output in one format and the call answers
// its fallback:
//
//   "<name>: <class> [<message>]"                   a C++ exception
//   "<name>: <fault description> at <address>"      a hardware fault
//
// Catching hardware faults as well costs a jump frame and a signal-mask save
// per call, so it has its own name, boundaryGuardWithFaults: for calls into
// code that is not ours (plug-ins, decoders). Our own exported functions
// guard against throws only.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/exception_record.h"
#include "platform/export.h"
#include "platform/fault_guard.h"

namespace sv {

// "std::runtime_error [disk gone]", "Access violation [write of address
// 00000010]", "Integer divide by zero": a record without thread and address.
SV_EXPORT std::string describeException(const SvExceptionRecord& record);

// Writes the one report line of a failure caught at a boundary.
SV_EXPORT void reportBoundaryFailure(std::string_view name,
                                     const SvExceptionRecord& record) noexcept;
// Inside a catch block: reports the exception being handled.
SV_EXPORT void reportCurrentException(std::string_view name) noexcept;

// Runs body; on any throw reports it under name and returns fallback.
template <class Result, class Body>
Result boundaryGuard(std::string_view name, Result fallback, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        reportCurrentException(name);
    }
    return fallback;
}

// The same with a value-initialised fallback (null, 0, nothing for void).
template <class Body, class Result = std::invoke_result_t<Body>>
Result boundaryGuard(std::string_view name, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        reportCurrentException(name);
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}

// The same, and a hardware fault inside body is reported with its exception
// record. The faulting code is abandoned where it stood (see runGuarded).
template <class Result, class Body>
Result boundaryGuardWithFaults(std::string_view name, Result fallback, Body&& body) noexcept {
    Result result = fallback;
    SvExceptionRecord record{};
    try {
        if (runGuarded([&] { result = body(); }, record)) return result;
    } catch (...) {  // runGuarded could not set up its frame
        reportCurrentException(name);
        return fallback;
    }
    reportBoundaryFailure(name, record);
    return fallback;
}

template <class Body>
void boundaryGuardWithFaults(std::string_view name, Body&& body) noexcept {
    boundaryGuardWithFaults(name, 0, [&] {
        body();
        return 0;
    });
}

}  // namespace sv
