// The file scanner: one thread at idle priority that answers the queued
// information queries in the order they were queued.
//
// Rules kept here:
// - The queue's lock is never held while a file is examined or an answer is
//   sent: an item is taken, the lock let go, then it is answered.
// - An exception while answering one file is reported under the thread's
//   name and that file is answered with its name alone; the scanner goes on
//   with the next item, so later answers and end-of-batch markers still come.
// - Every thread has its own stop flag: a thread that did not end in time at
//   shutdown is let go and can never take items meant for its successor.
// - The scanner wakes on the queue's auto-reset event or on a message; a quit
//   message ends it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/plugins/plugins.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/immortal.h"
#include "platform/thread.h"

namespace sv::engine {

namespace {

constexpr const char* kScannerName = "FileScanner###File scanner";
constexpr std::chrono::milliseconds kStopWait{1000};

using StopFlag = std::shared_ptr<std::atomic<bool>>;

// The running scanner. Changed by initPlugins and freePlugins on the host's
// main thread; the mutex keeps a start and a stop from other threads apart.
struct ScannerLife {
    sv::Mutex mutex;
    sv::Thread thread GUARDED_BY(mutex);
    StopFlag stop GUARDED_BY(mutex);  // null while no scanner runs
};

ScannerLife& scannerLife() {
    static sv::Immortal<ScannerLife> life;
    return *life;
}

// Read by the scanner for each item, replaced by tests.
struct AnswererSlot {
    sv::Mutex mutex;
    InfoAnswerer answerer GUARDED_BY(mutex);  // empty: answerForFile
};

AnswererSlot& answererSlot() {
    static sv::Immortal<AnswererSlot> slot;
    return *slot;
}

InfoAnswerer currentAnswerer() {
    AnswererSlot& slot = answererSlot();
    sv::MutexLock lock(slot.mutex);
    return slot.answerer ? slot.answerer : InfoAnswerer(answerForFile);
}

void reportScannerException() noexcept {
    try {
        sv::reportCurrentException(localize(kScannerName));
    } catch (...) {
        sv::reportCurrentException("FileScanner");
    }
}

// A marker's answer is the empty name with the playlist tag and index as
// queued; a file whose answerer failed is answered with its name alone.
fileInfoRec answerItem(const InfoQuery& item) {
    FileInfoAnswer answer;
    if (!item.fileName.empty()) {
        try {
            currentAnswerer()(item.fileName, answer);
        } catch (...) {
            reportScannerException();
            answer = FileInfoAnswer{};
        }
    }
    return packFileInfo(item.fileName, answer, item.playlist, item.index);
}

void answerQueued(const std::atomic<bool>& stop) {
    while (!stop.load(std::memory_order_acquire)) {
        std::optional<InfoQuery> item = infoQueue().take();
        if (!item) return;
        const fileInfoRec record = answerItem(*item);
        pluginMsg(item->requester, RE_File_Info, &record, sizeof record);
    }
}

// Empties the thread's queue; true when a quit message was among them.
bool quitAmongMessages() {
    bool quit = false;
    sv::Message message;
    while (sv::peekMessage(message)) {
        quit = quit || message.message == sv::WM_QUIT || message.message == CMD_Quit;
        finishMsg(asSvMessage(message));
    }
    return quit;
}

void runScanner(const StopFlag& stop, const sv::Event& wake) {
    sv::setThreadPriority(sv::kPriorityIdle);  // a refusal leaves it at normal priority
    const sv::Event events[] = {wake};
    bool quit = false;
    while (!quit && !stop->load(std::memory_order_acquire)) {
        try {
            const int ready = sv::waitForEvents(events, sv::kWaitForever, true);
            if (ready == 0)
                answerQueued(*stop);
            else if (ready == 1)
                quit = quitAmongMessages();
        } catch (...) {
            reportScannerException();
        }
    }
    // A wake-up this thread took on its way out may have been meant for the
    // scanner that follows it: hand it on.
    wake.set();
}

}  // namespace

void setInfoAnswererForTest(InfoAnswerer answerer) {
    AnswererSlot& slot = answererSlot();
    sv::MutexLock lock(slot.mutex);
    slot.answerer = std::move(answerer);
}

void startFileScanner() {
    ScannerLife& life = scannerLife();
    sv::MutexLock lock(life.mutex);
    if (life.stop) return;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    const sv::Event wake = infoQueue().wake();
    life.thread = sv::Thread([stop, wake] { runScanner(stop, wake); });
    life.stop = stop;
    debugAddThread(localize(kScannerName).c_str(), life.thread.id(), nullptr);
    wake.set();  // for queries queued before the start
}

void stopFileScanner() {
    ScannerLife& life = scannerLife();
    sv::MutexLock lock(life.mutex);
    if (!life.stop) return;
    life.stop->store(true, std::memory_order_release);
    infoQueue().clear();
    const sv::TargetId id = life.thread.id();
    sv::postMessage(id, sv::WM_QUIT);
    if (!life.thread.join(kStopWait))
        sv::debugLinef("File scanner: still answering after %lld ms; let go",
                       static_cast<long long>(kStopWait.count()));
    debugDelThread(id);
    life.thread = sv::Thread();
    life.stop.reset();
}

}  // namespace sv::engine
