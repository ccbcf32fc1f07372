/* The exported interface of the engine library svengine: flat C functions with
   the system's names, argument order and result codes. Nothing is thrown
   across this boundary. Texts are zero-terminated UTF-8. */
#pragma once

#include <stdint.h>

#include "platform/exception_record.h"
#include "platform/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Memory manager ------------------------------------------------------
   Every block is zero-filled and carries a name tag of at most 15 characters.
   A failed allocation ends the process; no caller sees null for a size > 0. */

#define SV_MEM_STAT_COUNT 14

SV_EXPORT void* mallocex(int32_t size, const char* tag);
SV_EXPORT void* _malloc(int32_t size);
SV_EXPORT void* mreallocex(void* block, int32_t size, const char* tag);
SV_EXPORT void* _mrealloc(void* block, int32_t size);
SV_EXPORT void _mfree(void* block);
SV_EXPORT int32_t _mgetsize(const void* block);
SV_EXPORT int32_t _mdidalloc(void);
SV_EXPORT char* strallocex(const char* text, const char* tag);
SV_EXPORT char* _stralloc(const char* text);
SV_EXPORT void* varallocex(const void* source, int32_t length, const char* tag);
SV_EXPORT void* _varalloc(const void* source, int32_t length);
SV_EXPORT void _memcpy(void* destination, const void* source, int32_t length);
/* A snapshot of the fourteen counters, valid until the calling thread's next call. */
SV_EXPORT const int32_t* debugGetMallocStat(void);
SV_EXPORT void debugPrintMemMap(void);

/* ---- Diagnostics --------------------------------------------------------- */

/* "thread name: description at address", at most 255 characters and the terminator. */
SV_EXPORT void exceptionString(const SvExceptionRecord* record, char* buffer);
SV_EXPORT void debugAddThread(const char* name, uint32_t threadId, void* threadHandle);
SV_EXPORT void debugDelThread(uint32_t threadId);
/* Both write at most size - 1 bytes and a terminator, cut on a character boundary. */
SV_EXPORT void debugGetThreadName(uint32_t threadId, char* buffer, int32_t size);
SV_EXPORT void debugGetThreadList(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
