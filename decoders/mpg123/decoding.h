// mpg123.dec's decoder: MPEG audio from libmpg123 into the shared pipeline.
#pragma once

#include <memory>

#include "decoders/common/decoder_entries.h"

namespace sv::decoders::mpeg {

// A decoder for the file, or null when it is not MPEG audio libmpg123 plays.
// preferFloat: libmpg123 decodes to 32-bit float, else to 32-bit integers.
std::unique_ptr<Decoder> openMpegDecoder(const char* fileName, bool preferFloat);

// Milliseconds of `samples` at `rate`, rounded, within int32.
int32_t samplesToMs(int64_t samples, long rate);

}  // namespace sv::decoders::mpeg
