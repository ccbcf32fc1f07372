// Fuzzes mpg123.dec, compiled in, through its entry points: the claim with
// every request, then decOpen and decRead to the end (see decoder_driver.h).
#include "fuzz/decoder_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::run(data, size);
}
