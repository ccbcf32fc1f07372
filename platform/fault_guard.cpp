// The fault guard. Handlers for the synchronous fault signals are installed
// once; a thread inside runGuarded has a jump frame in initial-exec TLS (safe
// to read in a signal handler) and an alternate signal stack, so that even a
// stack overflow can be reported. A fault outside any guard goes to whatever
// handled the signal before us (by default: the process ends as usual).
#include "platform/fault_guard.h"

#include <cxxabi.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace sv {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr size_t kAltStackSize = 64 * 1024;

struct GuardFrame {
    sigjmp_buf jump;
    SvExceptionRecord* record;
    GuardFrame* previous;
    uintptr_t stackLow;  // lowest usable address of the thread's stack
};

__attribute__((tls_model("initial-exec"))) thread_local GuardFrame* currentFrame = nullptr;

struct sigaction previousActions[NSIG];

uintptr_t instructionPointer(const void* context) {
    auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

bool faultWasWrite(const void* context) {
#if defined(__x86_64__)
    auto* uc = static_cast<const ucontext_t*>(context);
    return (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;  // page-fault error code: W bit
#else
    (void)context;
    return false;
#endif
}

uint32_t codeFor(int signal, const siginfo_t* info, uintptr_t faultAddress, uintptr_t stackLow) {
    switch (signal) {
        case SIGSEGV:
            // A fault at the low end of the stack, or just below it, is the guard page.
            if (stackLow && faultAddress < stackLow + 64 * 1024 &&
                faultAddress + 256 * 1024 >= stackLow)
                return SV_EXC_STACK_OVERFLOW;
            return SV_EXC_ACCESS_VIOLATION;
        case SIGBUS:
            return info->si_code == BUS_ADRALN ? SV_EXC_DATATYPE_MISALIGNMENT
                                               : SV_EXC_IN_PAGE_ERROR;
        case SIGILL:
            return info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG
                       ? SV_EXC_PRIV_INSTRUCTION
                       : SV_EXC_ILLEGAL_INSTRUCTION;
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV:
                    return SV_EXC_INT_DIVIDE_BY_ZERO;
                case FPE_INTOVF:
                    return SV_EXC_INT_OVERFLOW;
                case FPE_FLTDIV:
                    return SV_EXC_FLT_DIVIDE_BY_ZERO;
                case FPE_FLTOVF:
                    return SV_EXC_FLT_OVERFLOW;
                case FPE_FLTUND:
                    return SV_EXC_FLT_UNDERFLOW;
                case FPE_FLTRES:
                    return SV_EXC_FLT_INEXACT_RESULT;
                case FPE_FLTSUB:
                    return SV_EXC_ARRAY_BOUNDS_EXCEEDED;
                default:
                    return SV_EXC_FLT_INVALID_OPERATION;
            }
        case SIGTRAP:
            return info->si_code == TRAP_TRACE ? SV_EXC_SINGLE_STEP : SV_EXC_BREAKPOINT;
        default:
            return SV_EXC_NONCONTINUABLE;
    }
}

void onFault(int signal, siginfo_t* info, void* context) {
    GuardFrame* frame = currentFrame;
    if (!frame) {
        // Not ours: put the earlier disposition back and let the fault happen again.
        sigaction(signal, &previousActions[signal], nullptr);
        return;
    }
    SvExceptionRecord& record = *frame->record;
    std::memset(&record, 0, sizeof record);
    auto faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    record.code = codeFor(signal, info, faultAddress, frame->stackLow);
    record.address = reinterpret_cast<void*>(instructionPointer(context));
    if (record.code == SV_EXC_ACCESS_VIOLATION || record.code == SV_EXC_STACK_OVERFLOW) {
        record.parameterCount = 2;
        record.information[0] = faultWasWrite(context) ? 1 : 0;
        record.information[1] = faultAddress;
    }
    currentFrame = frame->previous;
    siglongjmp(frame->jump, 1);
}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        for (int signal : kFaultSignals) sigaction(signal, &action, &previousActions[signal]);
    });
}

// Each guarded thread gets an alternate stack, released when the thread ends.
struct AltStack {
    std::unique_ptr<char[]> memory;
    uintptr_t stackLow = 0;
    AltStack() {
        memory.reset(new char[kAltStackSize]);
        stack_t stack{};
        stack.ss_sp = memory.get();
        stack.ss_size = kAltStackSize;
        sigaltstack(&stack, nullptr);
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* low = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &low, &size) == 0)
                stackLow = reinterpret_cast<uintptr_t>(low);
            pthread_attr_destroy(&attributes);
        }
    }
    ~AltStack() {
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
    }
};

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : name;
}

void recordProgramException(SvExceptionRecord& record, std::string className, std::string message) {
    thread_local std::string lastClass, lastMessage;
    lastClass = std::move(className);
    lastMessage = std::move(message);
    std::memset(&record, 0, sizeof record);
    record.code = SV_EXC_PROGRAM;
    record.parameterCount = 2;
    record.information[0] = reinterpret_cast<uintptr_t>(lastClass.c_str());
    record.information[1] = reinterpret_cast<uintptr_t>(lastMessage.c_str());
}

}  // namespace

std::string exceptionClassName(const std::exception& error) {
    return demangle(typeid(error).name());
}

std::string currentExceptionClassName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type ? demangle(type->name()) : "unknown";
}

bool runGuarded(const std::function<void()>& body, SvExceptionRecord& record) {
    installHandlers();
    thread_local AltStack altStack;
    GuardFrame frame;
    frame.record = &record;
    frame.previous = currentFrame;
    frame.stackLow = altStack.stackLow;
    // The mask need not be saved (a system call on every guarded call): the
    // handler runs with SA_NODEFER and an empty sa_mask, so a fault changes
    // no mask, and the jump back finds the mask the body ran with.
    if (sigsetjmp(frame.jump, 0) != 0) return false;  // arrived from onFault
    currentFrame = &frame;
    try {
        body();
    } catch (const std::exception& error) {
        currentFrame = frame.previous;
        recordProgramException(record, exceptionClassName(error), error.what());
        return false;
    } catch (...) {
        currentFrame = frame.previous;
        recordProgramException(record, currentExceptionClassName(), "");
        return false;
    }
    currentFrame = frame.previous;
    return true;
}

}  // namespace sv
