// Fetching a cache line for writing before the write. A line that another
// core read last (a message's cell, a queue's slot that a taker went through)
// must be taken back before it can be written; asked for early, it is here
// by the time the write comes, and the write does not hold up the locked
// instruction after it. Prefetches never fault, so an address past the end
// of what is mapped is harmless.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace sv {

#if defined(__x86_64__)
inline bool canPrefetchForWriting() {
    static const bool supported = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PRFCHW) != 0;
    }();
    return supported;
}
#endif

inline void prefetchForWriting(const void* address) {
#if defined(__x86_64__)
    // The compiler's write prefetch is a read prefetch on a baseline build,
    // after which the write still has to ask for the line.
    if (canPrefetchForWriting()) {
        asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
        return;
    }
#endif
    __builtin_prefetch(address, 1);
}

}  // namespace sv
