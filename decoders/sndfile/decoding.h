// sndfile.dec's decoder: sound files from libsndfile into the shared pipeline.
#pragma once

#include <memory>

#include "decoders/common/decoder_entries.h"

namespace sv::decoders::sndfile {

// A decoder for the file, or null when libsndfile does not play it here.
// preferFloat: frames are read as 32-bit float, else as 32-bit integers.
std::unique_ptr<Decoder> openSoundFileDecoder(const char* fileName, bool preferFloat);

// Milliseconds of `frames` at `rate`, rounded, within int32.
int32_t framesToMs(int64_t frames, int rate);

}  // namespace sv::decoders::sndfile
