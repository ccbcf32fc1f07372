// The one export marker of every Sonvel library. Libraries build with hidden
// visibility; only names marked SV_EXPORT are seen by other modules.
#pragma once

#define SV_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define SV_EXTERN_C extern "C"
#else
#define SV_EXTERN_C
#endif
