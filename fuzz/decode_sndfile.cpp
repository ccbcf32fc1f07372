// Fuzzes sndfile.dec, compiled in, through its entry points: the claim with
// every request, then decOpen and decRead to the end (see decoder_driver.h).
#include "fuzz/decoder_driver.h"

// libsndfile leaks libvorbis's stream information when it gives up on a
// damaged Ogg Vorbis header (sf_open alone shows it); that leak is theirs.
extern "C" SV_EXPORT const char* __lsan_default_suppressions() {
    return "leak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::run(data, size);
}
