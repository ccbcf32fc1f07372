// sndfile.dec's answer to inCheckFile.
#pragma once

#include "engine/plugin_api.h"

namespace sv::decoders::sndfile {

// 0 when libsndfile reads the file and this decoder plays it, with the
// requested fields filled; SV_NOT_MINE otherwise.
int32_t checkSoundFile(checkFileRec& file);

}  // namespace sv::decoders::sndfile
