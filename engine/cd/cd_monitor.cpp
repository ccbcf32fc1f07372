// The CD monitor: a thread that reads every drive of the table again every
// "cdPollMs" milliseconds and announces the discs that changed. Linux sends
// no message when a disc arrives, so polling is the way to notice one; for an
// image, creating or deleting its file is inserting or removing the disc.
//
// Rules kept here:
// - The table exists when startCdMonitor returns: it is built on the caller's
//   thread before the monitor starts.
// - One poll at a time (pollMutex): a test's poll and the monitor's never
//   announce the same change twice.
// - A drive whose reading throws is reported and skipped; the other drives
//   and the next polls go on.
// - Each monitor has its own stop event: one that did not end in time at
//   shutdown is let go and can never poll for its successor.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "engine/cd/internal.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/plugin_api.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/drive_table.h"
#include "platform/event.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/thread.h"

namespace sv::engine::cd {

namespace {

constexpr const char* kMonitorName = "CDMonitor###CD monitor";
constexpr int32_t kDefaultPollMs = 1000;
constexpr int32_t kShortestPollMs = 10;
// Reading a drive that spins up takes seconds; the monitor is let go after this.
constexpr std::chrono::milliseconds kStopWait{5000};

sv::Mutex pollMutex;

// The running monitor. Started and stopped by initPlugins and freePlugins;
// the mutex keeps a start and a stop from other threads apart.
struct MonitorLife {
    sv::Mutex mutex;
    sv::Thread thread GUARDED_BY(mutex);
    std::optional<sv::Event> stop GUARDED_BY(mutex);  // nothing while no monitor runs
};

MonitorLife& monitorLife() {
    static sv::Immortal<MonitorLife> life;
    return *life;
}

void announceDiscChanged(char letter, const std::string& identity) {
    const std::string drive{letter, ':'};
    broadcastPlaylistChange(drive);
    queueEngineInfoQuery(drive);
    cdLoadedRec loaded{};
    loaded.letter = letter;
    loaded.holdsDisc = identity.empty() ? 0 : kTrue;
    std::memcpy(loaded.mediaIdentity, identity.data(),
                std::min(identity.size(), sizeof loaded.mediaIdentity - 1));
    pluginMsg(0, BC_CD_Loaded, &loaded, sizeof loaded);
}

void pollDrive(const sv::CdDrive& drive) {
    const std::optional<TableOfContents> toc = readTableOfContents(drive.device);
    std::string identity = toc ? mediaIdentity(*toc) : std::string();
    if (identity == drive.mediaIdentity) return;
    // False when the table was rebuilt without this drive since it was read.
    if (!sv::setCdDriveDisc(drive.letter, identity, toc ? discId(*toc) : 0, toc && toc->hasAudio()))
        return;
    announceDiscChanged(drive.letter, identity);
}

void runMonitor(const sv::Event& stop, std::chrono::milliseconds interval) {
    const sv::Event events[] = {stop};
    while (sv::waitForEvents(events, interval) == sv::kWaitTimeout)
        sv::boundaryGuard(localize(kMonitorName), [] { pollCdDrives(); });
}

}  // namespace

void pollCdDrives() {
    sv::MutexLock lock(pollMutex);
    for (const sv::CdDrive& drive : sv::cdDrives())
        sv::boundaryGuard(localize(kMonitorName), [&] { pollDrive(drive); });
}

void startCdMonitor() {
    MonitorLife& life = monitorLife();
    sv::MutexLock lock(life.mutex);
    if (life.stop) return;
    buildDriveTable();
    const std::chrono::milliseconds interval(
        std::max(configInt("cdPollMs", kDefaultPollMs), kShortestPollMs));
    const sv::Event stop(sv::Event::Reset::Manual);
    life.thread = sv::Thread([stop, interval] { runMonitor(stop, interval); });
    life.stop = stop;
    debugAddThread(localize(kMonitorName).c_str(), life.thread.id(), nullptr);
}

void stopCdMonitor() {
    MonitorLife& life = monitorLife();
    sv::MutexLock lock(life.mutex);
    if (!life.stop) return;
    life.stop->set();
    const sv::TargetId id = life.thread.id();
    if (!life.thread.join(kStopWait))
        sv::debugLinef("CD monitor: still reading a drive after %lld ms; let go",
                       static_cast<long long>(kStopWait.count()));
    debugDelThread(id);
    life.thread = sv::Thread();
    life.stop.reset();
}

}  // namespace sv::engine::cd
