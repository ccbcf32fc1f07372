// The scanner's answer for one file: description, information text, play
// time and size. Cached "DESC" and "INFO" records answer without opening the
// file; what is missing comes from the tags, then the decoders (asked once,
// for everything still missing), then the description files and the name.
// What was worked out is kept in the record cache unless a decoder says the
// file's answers must not be.
//
// A description the cache gave is the answer's description, even while the
// information has to be built: the cached one may be the user's own
// (setDesc queues exactly such a query), and a tag description must not
// replace it.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

struct Progress {
    bool descriptionSettled = false;
    bool descriptionWasCached = false;  // or owned by a plug-in: nothing to store
    bool descriptionFromName = false;
    bool informationSettled = false;
    bool informationWasCached = false;
    bool mayCache = true;
};

std::string textOf(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

// Asks the decoders once for what is still missing.
void askDecoders(const std::string& fileName, const std::string& tagText, FileInfoAnswer& answer,
                 Progress& progress) {
    int32_t request = 0;
    if (!progress.descriptionSettled || (!progress.informationSettled && tagText.empty()))
        request |= SV_CHECK_TAG_INFO;
    if (!progress.informationSettled) request |= SV_CHECK_LENGTH | SV_CHECK_FORMAT;
    // Nearly 9 KiB: kept off the scanner's stack.
    const auto record = std::make_unique<checkFileRec>();
    record->fileName = fileName.c_str();
    record->request = request;
    if (checkFile(record.get()) != SV_OK) {
        if (!progress.informationSettled) {
            answer.timeMs = 0;
            answer.information.clear();
            answer.sizeKB = fileSizeKB(fileName);
            progress.informationSettled = answer.sizeKB != -1;
        }
        return;
    }
    if (record->furtherResult & SV_CHECKED_NO_CACHE) progress.mayCache = false;
    const std::string decoderTags = textOf(record->tagInformation, sizeof record->tagInformation);
    if (!progress.informationSettled) {
        answer.timeMs = record->lengthMs;
        const std::string format = textOf(record->format, sizeof record->format);
        const std::string information =
            (tagText.empty() ? decoderTags : tagText) + "\nformat=" + format;
        answer.information = std::string(cutUtf8(information, kTagInfoBytes - 1));
        answer.sizeKB = fileSizeKB(fileName);
        progress.informationSettled = true;
    }
    if (!progress.descriptionSettled) {
        std::string described = formatDescription(decoderTags, fileName);
        if (!described.empty()) {
            answer.description = std::move(described);
            progress.descriptionSettled = true;
        }
    }
}

}  // namespace

int32_t fileSizeKB(std::string_view fileName) {
    struct stat status {};
    if (::stat(std::string(fileName).c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return -1;
    const uint64_t kib = (uint64_t(status.st_size) + 512) / 1024;
    return int32_t(std::min<uint64_t>(kib, uint64_t(std::numeric_limits<int32_t>::max())));
}

void answerForFile(const std::string& fileName, FileInfoAnswer& answer) {
    answer = {};
    Progress progress;
    const std::optional<uint64_t> lastWrite = lastWriteFileTime(fileName);
    if (std::optional<std::string> owned = descriptionFromPlugins(fileName)) {
        answer.description = std::move(*owned);
        progress.descriptionSettled = progress.descriptionWasCached = true;
    } else if (std::optional<std::string> cached = cachedDescription(fileName, lastWrite)) {
        answer.description = std::move(*cached);
        progress.descriptionSettled = progress.descriptionWasCached = true;
    }
    if (std::optional<InfoRecord> cached = cachedInformation(fileName, lastWrite)) {
        answer.information = std::move(cached->text);
        answer.sizeKB = cached->sizeKB;
        answer.timeMs = cached->timeMs;
        progress.informationSettled = progress.informationWasCached = true;
    }

    std::string tagText;
    if (!progress.descriptionSettled || !progress.informationSettled) {
        tagText = tagTextOfFile(fileName);
        if (!progress.descriptionSettled) {
            std::string described = formatDescription(tagText, fileName);
            if (!described.empty()) {
                answer.description = std::move(described);
                progress.descriptionSettled = true;
            }
        }
    }
    if (!progress.descriptionSettled || !progress.informationSettled)
        askDecoders(fileName, tagText, answer, progress);
    if (!progress.descriptionSettled) {
        answer.description = descriptionFromFiles(fileName);
        progress.descriptionSettled = !answer.description.empty();
        if (!progress.descriptionSettled) {
            answer.description = fastDescription(fileName);
            progress.descriptionFromName = true;
        }
    }

    if (!progress.mayCache) return;
    if (progress.descriptionSettled && !progress.descriptionWasCached &&
        !progress.descriptionFromName)
        storeDescription(fileName, answer.description);
    if (progress.informationSettled && !progress.informationWasCached && answer.sizeKB != -1)
        storeInformation(fileName,
                         {answer.sizeKB, answer.timeMs, 0, std::string(answer.information)});
}

}  // namespace sv::engine
