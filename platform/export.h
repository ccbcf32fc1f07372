// The one export marker of every Sonvel library. Libraries build with hidden
// visibility; only names marked SV_EXPORT are seen by other modules (and
// only those the library's exports.txt lists leave it: cmake/Library.cmake).
//
// Spelling: a public header declares a C function inside its extern "C"
// block as `SV_EXPORT int32_t name(...)`; its definition reads
// `extern "C" SV_EXPORT int32_t name(...)`, so that linkage and visibility
// show where the body is. A C++ name carries SV_EXPORT at its declaration.
#pragma once

#define SV_EXPORT __attribute__((visibility("default")))
