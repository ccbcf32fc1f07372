// Packing one file's answer into the RE_File_Info record.
//
// The record is zero-filled first and every text goes through copyToBuffer,
// which keeps at most size - 1 bytes cut on a character boundary: a
// 256-character description or a 4096-character information text is cut to
// 255 or 4095 bytes so that its terminator stays inside its own field.
#include "engine/describe/internal.h"
#include "platform/text.h"

namespace sv::engine {

fileInfoRec packFileInfo(std::string_view fileName, const FileInfoAnswer& answer, int32_t playlist,
                         int32_t index) {
    fileInfoRec record{};
    sv::copyToBuffer(record.fileName, sizeof record.fileName, fileName);
    sv::copyToBuffer(record.desc, sizeof record.desc, answer.description);
    record.playlist = playlist;
    record.index = index;
    record.time = answer.timeMs;
    record.sizeKB = answer.sizeKB;
    sv::copyToBuffer(record.info, sizeof record.info, answer.information);
    return record;
}

}  // namespace sv::engine
