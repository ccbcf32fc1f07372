// The report of the boundary guard, and the description of an exception
// record it and the engine's exceptionString share.
#include "platform/boundary_guard.h"

#include <exception>

#include "platform/debug_output.h"

namespace sv {

namespace {

// Names the codes whose description needs no parameters; anything else gives nullptr so
// describeException prints the code as a number.
const char* fixedDescription(uint32_t code) {
    switch (code) {
        case SV_EXC_GUARD_PAGE:
            return "Guard page";
        case SV_EXC_DATATYPE_MISALIGNMENT:
            return "Datatype misalignment";
        case SV_EXC_BREAKPOINT:
            return "Breakpoint";
        case SV_EXC_SINGLE_STEP:
            return "Single step";
        case SV_EXC_IN_PAGE_ERROR:
            return "In-page error";
        case SV_EXC_INVALID_HANDLE:
            return "Invalid handle";
        case SV_EXC_ILLEGAL_INSTRUCTION:
            return "Illegal instruction";
        case SV_EXC_NONCONTINUABLE:
            return "Non-continuable exception";
        case SV_EXC_INVALID_DISPOSITION:
            return "Invalid disposition";
        case SV_EXC_ARRAY_BOUNDS_EXCEEDED:
            return "Array bounds exceeded";
        case SV_EXC_FLT_DENORMAL_OPERAND:
            return "Floating-point denormal operand";
        case SV_EXC_FLT_DIVIDE_BY_ZERO:
            return "Floating-point divide by zero";
        case SV_EXC_FLT_INEXACT_RESULT:
            return "Floating-point inexact result";
        case SV_EXC_FLT_INVALID_OPERATION:
            return "Floating-point invalid operation";
        case SV_EXC_FLT_OVERFLOW:
            return "Floating-point overflow";
        case SV_EXC_FLT_STACK_CHECK:
            return "Floating-point stack check";
        case SV_EXC_FLT_UNDERFLOW:
            return "Floating point underflow";
        case SV_EXC_INT_DIVIDE_BY_ZERO:
            return "Integer divide by zero";
        case SV_EXC_INT_OVERFLOW:
            return "Integer overflow";
        case SV_EXC_PRIV_INSTRUCTION:
            return "Privileged instruction";
        case SV_EXC_STACK_OVERFLOW:
            return "Stack overflow";
        default:
            return nullptr;
    }
}

// For program exceptions the information words carry C string pointers; a zero word reads as empty
// text.
const char* textAt(uintptr_t pointer) {
    return pointer ? reinterpret_cast<const char*>(pointer) : "";
}

// Packs the class name and message as pointers into a program record; those pointers live only as
// long as the two strings, which holds because the report line is written before this call
// returns.
void reportException(std::string_view name, const std::string& className,
                     const std::string& message) noexcept {
    SvExceptionRecord record{};
    record.code = SV_EXC_PROGRAM;
    record.parameterCount = 2;
    record.information[0] = reinterpret_cast<uintptr_t>(className.c_str());
    record.information[1] = reinterpret_cast<uintptr_t>(message.c_str());
    reportBoundaryFailure(name, record);
}

}  // namespace

// Program records print as "class [message]"; for an access violation information[0] equal to 1
// means a write and information[1] is the address, so 16 prints as 00000010; any other unknown
// code prints as a signed 32-bit number.
std::string describeException(const SvExceptionRecord& record) {
    if (record.code == SV_EXC_PROGRAM)
        return formatText("%s [%s]", textAt(record.information[0]), textAt(record.information[1]));
    if (record.code == SV_EXC_ACCESS_VIOLATION)
        return formatText("Access violation [%s of address %8.8llx]",
                          record.information[0] == 1 ? "write" : "read",
                          static_cast<unsigned long long>(record.information[1]));
    if (const char* fixed = fixedDescription(record.code)) return fixed;
    return formatText("Unknown exception %d", static_cast<int32_t>(record.code));
}

// Building the line can throw, for instance on allocation, so the body is wrapped to keep the
// noexcept promise.
void reportBoundaryFailure(std::string_view name, const SvExceptionRecord& record) noexcept {
    try {
        std::string line(name);
        line += ": ";
        line += describeException(record);
        // A program record has no fault address to add.
        if (record.code != SV_EXC_PROGRAM)
            line += formatText(" at %8.8llx", static_cast<unsigned long long>(
                                                  reinterpret_cast<uintptr_t>(record.address)));
        debugLine(line);
    } catch (...) {
        // Nothing more can be said when the debug output itself fails.
    }
}

// The bare throw rethrows the exception being handled, so this must run inside a catch block;
// called outside one, the rethrow ends the program.
void reportCurrentException(std::string_view name) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            // A std::exception gives its class name and what(); anything else gets only the class
            // name and an empty message.
            reportException(name, exceptionClassName(error), error.what());
        } catch (...) {
            reportException(name, currentExceptionClassName(), "");
        }
    } catch (...) {
        // Out of memory while naming the exception: nothing can be said.
    }
}

}  // namespace sv
