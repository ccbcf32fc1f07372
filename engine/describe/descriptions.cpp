// The description of a file by the full order of sources: a plug-in that owns
// the name, the record cache, the file's tags, the decoders' information, the
// description files of its folder, and at last the bare file name. What the
// sources give is kept as the file's "DESC" record; the user's own
// description (setDesc) is kept the same way and wins over every source but
// a plug-in until the file changes.
#include <cstring>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "platform/boundary_guard.h"
#include "platform/text.h"

namespace sv::engine {

std::optional<std::string> cachedDescription(std::string_view fileName,
                                             const std::optional<uint64_t>& lastWrite) {
    const std::optional<std::string> bytes = readCacheRecord(fileName, kDescRecordKind);
    if (!bytes) return std::nullopt;
    std::optional<DescRecord> record = decodeDescRecord(*bytes);
    if (!record || !stampStillValid(record->stamp, lastWrite)) return std::nullopt;
    return std::move(record->text);
}

std::optional<std::string> cachedDescription(std::string_view fileName) {
    return cachedDescription(fileName, lastWriteFileTime(fileName));
}

void storeDescription(std::string_view fileName, std::string_view text) {
    if (text.empty()) {
        deleteCacheRecord(fileName, kDescRecordKind);
        return;
    }
    writeCacheRecord(fileName, kDescRecordKind,
                     encodeDescRecord({stampForNewRecord(fileName), std::string(text)}));
}

std::optional<InfoRecord> cachedInformation(std::string_view fileName,
                                            const std::optional<uint64_t>& lastWrite) {
    const std::optional<std::string> bytes = readCacheRecord(fileName, kInfoRecordKind);
    if (!bytes) return std::nullopt;
    std::optional<InfoRecord> record = decodeInfoRecord(*bytes);
    if (!record || !stampStillValid(record->stamp, lastWrite)) return std::nullopt;
    return record;
}

std::optional<InfoRecord> cachedInformation(std::string_view fileName) {
    return cachedInformation(fileName, lastWriteFileTime(fileName));
}

void storeInformation(std::string_view fileName, InfoRecord record) {
    record.stamp = stampForNewRecord(fileName);
    writeCacheRecord(fileName, kInfoRecordKind, encodeInfoRecord(record));
}

std::string describeFile(std::string_view fileName) {
    if (std::optional<std::string> owned = descriptionFromPlugins(fileName)) return *owned;
    if (std::optional<std::string> cached = cachedDescription(fileName)) return *cached;
    std::string text = formatDescription(tagTextOfFile(fileName), fileName);
    if (text.empty()) text = formatDescription(decoderInfoText(fileName), fileName);
    if (text.empty()) text = descriptionFromFiles(fileName);
    if (text.empty()) text = fastDescription(fileName);
    storeDescription(fileName, text);
    return text;
}

}  // namespace sv::engine

extern "C" SV_EXPORT int32_t desc(const char* fileName, char* description) {
    if (!description) return 0;
    description[0] = '\0';
    if (!fileName) return 0;
    return sv::boundaryGuard("desc", sv::engine::kTrue, [&] {
        sv::copyToBuffer(description, sv::engine::kDescriptionBytes,
                         sv::engine::describeFile(fileName));
        return sv::engine::kTrue;
    });
}

extern "C" SV_EXPORT int32_t cachedDesc(const char* fileName, char* description) {
    if (!description) return 0;
    description[0] = '\0';
    if (!fileName || !*fileName) return 0;
    return sv::boundaryGuard("cachedDesc", 0, [&] {
        const std::optional<std::string> cached = sv::engine::cachedDescription(fileName);
        if (!cached) return 0;
        sv::copyToBuffer(description, sv::engine::kDescriptionBytes, *cached);
        return sv::engine::kTrue;
    });
}

extern "C" SV_EXPORT int32_t setDesc(const char* fileName, const char* description) {
    if (!fileName || !*fileName) return sv::engine::kTrue;
    sv::boundaryGuard("setDesc", [&] {
        using namespace sv::engine;
        const std::string_view text =
            sv::cutUtf8(description ? description : "", kDescriptionBytes - 1);
        if (storeDescriptionInPlugins(fileName, text)) return;
        storeDescription(fileName, text);
        // Every window that shows the file gets the new description.
        queueEngineInfoQuery(fileName);
    });
    return sv::engine::kTrue;
}
