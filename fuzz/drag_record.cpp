// Fuzzes the "PrivateData" drag record reader on arbitrary bytes, as any
// program can put such a block on a drag. A block it takes must encode back
// to the same bytes up to each text's terminator and decode to the same
// record; anything else must be refused without reading past the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "app/controls/drag_record.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sv::controls;
    const std::span block(reinterpret_cast<const std::byte*>(data), size);
    for (const std::string_view signature : {kListItemSignature, std::string_view()}) {
        const auto record = decodeDragRecord(block, signature);
        if (!record) continue;
        check(size == kDragRecordSize);
        check(record->file.size() < kDragRecordTextSize);
        check(record->caption.size() < kDragRecordTextSize);
        check(record->command.size() < kDragRecordTextSize);
        const auto again = decodeDragRecord(encodeDragRecord(*record), signature);
        check(again.has_value());
        check(again->signature == record->signature && again->file == record->file &&
              again->caption == record->caption && again->command == record->command &&
              again->tagNumber == record->tagNumber && again->data == record->data);
    }
    return 0;
}
