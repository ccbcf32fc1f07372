// Runs code that may fault — a plug-in's entry point, a decoder — so that a
// hardware fault inside it (a bad pointer, an illegal instruction, a division
// by zero, a stack overflow) or an escaping C++ exception becomes an exception
// record instead of the end of the process. The faulting code is abandoned
// where it stood: what it held is not released.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/exception_record.h"
#include "platform/export.h"

namespace sv {

// True when `body` returned normally; otherwise `record` describes the fault.
// For SV_EXC_PROGRAM the record's texts stay valid until the calling thread's
// next guarded fault.
SV_EXPORT bool runGuarded(const std::function<void()>& body, SvExceptionRecord& record);

// The readable class name of an exception ("std::runtime_error").
SV_EXPORT std::string exceptionClassName(const std::exception& error);
// The class name of the exception being handled in the current catch block.
SV_EXPORT std::string currentExceptionClassName();

}  // namespace sv
