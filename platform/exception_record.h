/* The description of a fault: a hardware fault caught by the fault guard, or
   an exception of the program's own code. Plain C, so that it can cross every
   library boundary. */
#pragma once

#include <stdint.h>

#define SV_EXCEPTION_MAX_PARAMETERS 15

/* Fault codes. Linux signals are mapped onto these by the fault guard. */
#define SV_EXC_PROGRAM 0x0EEDFADEu /* information: class name, message (char*) */
#define SV_EXC_GUARD_PAGE 0x80000001u
#define SV_EXC_DATATYPE_MISALIGNMENT 0x80000002u
#define SV_EXC_BREAKPOINT 0x80000003u
#define SV_EXC_SINGLE_STEP 0x80000004u
#define SV_EXC_ACCESS_VIOLATION 0xC0000005u /* information: 0 read / 1 write, address */
#define SV_EXC_IN_PAGE_ERROR 0xC0000006u
#define SV_EXC_INVALID_HANDLE 0xC0000008u
#define SV_EXC_ILLEGAL_INSTRUCTION 0xC000001Du
#define SV_EXC_NONCONTINUABLE 0xC0000025u
#define SV_EXC_INVALID_DISPOSITION 0xC0000026u
#define SV_EXC_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define SV_EXC_FLT_DENORMAL_OPERAND 0xC000008Du
#define SV_EXC_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define SV_EXC_FLT_INEXACT_RESULT 0xC000008Fu
#define SV_EXC_FLT_INVALID_OPERATION 0xC0000090u
#define SV_EXC_FLT_OVERFLOW 0xC0000091u
#define SV_EXC_FLT_STACK_CHECK 0xC0000092u
#define SV_EXC_FLT_UNDERFLOW 0xC0000093u
#define SV_EXC_INT_DIVIDE_BY_ZERO 0xC0000094u
#define SV_EXC_INT_OVERFLOW 0xC0000095u
#define SV_EXC_PRIV_INSTRUCTION 0xC0000096u
#define SV_EXC_STACK_OVERFLOW 0xC00000FDu

typedef struct SvExceptionRecord {
    uint32_t code;
    uint32_t flags;
    void* address; /* the faulting instruction */
    uint32_t parameterCount;
    uintptr_t information[SV_EXCEPTION_MAX_PARAMETERS];
} SvExceptionRecord;
