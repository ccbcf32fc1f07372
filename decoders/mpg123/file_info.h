// mpg123.dec's answer to inCheckFile.
#pragma once

#include "engine/plugin_api.h"

namespace sv::decoders::mpeg {

// 0 when the file is MPEG audio libmpg123 plays, with the requested fields
// filled; SV_NOT_MINE otherwise.
int32_t checkMpegFile(checkFileRec& file);

}  // namespace sv::decoders::mpeg
