// Every libcdio handle of the engine is opened here. The image drivers are
// picked by extension, so that a file is never handed to the device driver
// (whose ioctls mean nothing on a file) and a device never to a cue parser.
#include "engine/cd/cdio_source.h"

#include <cdio/logging.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>

#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/path.h"

namespace sv::engine::cd {

namespace {

// The monitor reads every drive again each second: a message repeated by
// every poll is written once while it stays among the latest ones.
constexpr size_t kRecentMessages = 32;

struct RecentMessages {
    sv::Mutex mutex;
    std::deque<std::string> texts GUARDED_BY(mutex);
};

// libcdio's messages go to the debug output; none of them ends the process
// (the default handler exits on errors and aborts on assertions).
void logToDebugOutput(cdio_log_level_t level, const char message[]) {
    if (level < CDIO_LOG_WARN || !message) return;
    static sv::Immortal<RecentMessages> recent;
    {
        sv::MutexLock lock(recent->mutex);
        std::deque<std::string>& texts = recent->texts;
        if (std::find(texts.begin(), texts.end(), message) != texts.end()) return;
        texts.emplace_back(message);
        if (texts.size() > kRecentMessages) texts.pop_front();
    }
    sv::debugLinef("CD: %s", message);
}

bool isFile(const std::string& source) {
    struct stat info {};
    return ::stat(source.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDeviceNode(const std::string& source) {
    struct stat info {};
    return ::stat(source.c_str(), &info) == 0 && (S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode));
}

}  // namespace

void prepareLibcdio() {
    static std::once_flag once;
    std::call_once(once, [] {
        cdio_log_set_handler(logToDebugOutput);
        // Registers the drivers now, not racing on the first open of two threads.
        cdio_init();
    });
}

SourceKind sourceKind(const std::string& source) {
    for (const char* extension : {".cue", ".bin", ".toc"})
        if (sv::path::hasExtension(source, extension)) return SourceKind::Image;
    return SourceKind::Device;
}

CdioHandle openCdSource(const std::string& source) {
    prepareLibcdio();
    // An image that is not there is a drive without a disc: not worth a message.
    if (sourceKind(source) == SourceKind::Image && !isFile(source)) return nullptr;
    if (sv::path::hasExtension(source, ".cue")) return CdioHandle(cdio_open_cue(source.c_str()));
    if (sv::path::hasExtension(source, ".bin")) return CdioHandle(cdio_open_bincue(source.c_str()));
    if (sv::path::hasExtension(source, ".toc")) return CdioHandle(cdio_open_cdrdao(source.c_str()));
    if (!isDeviceNode(source)) return nullptr;
    return CdioHandle(cdio_open(source.c_str(), DRIVER_DEVICE));
}

}  // namespace sv::engine::cd
