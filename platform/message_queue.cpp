// The queue registry. Identifiers come from one counter shared by threads and
// window targets. The registry map is guarded by a shared mutex (posts only
// read it); each queue has its own mutex. A queue outlives its registry entry
// while a poster still holds it, and a closed queue refuses posts.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <unordered_map>

#include "platform/immortal.h"
#include "platform/internal.h"
#include "platform/prefetch.h"

namespace sv {

namespace detail {

namespace {

struct Registry {
    SharedMutex mutex;
    std::unordered_map<TargetId, QueuePtr> queues GUARDED_BY(mutex);
    std::atomic<TargetId> lastId{0};
    std::atomic<DiscardHandler> discard{nullptr};
};

Registry& registry() {
    static Immortal<Registry> instance;  // never destroyed: threads end after main
    return *instance;
}

void registerQueue(const QueuePtr& queue) {
    Registry& reg = registry();
    MutexLock lock(reg.mutex);
    reg.queues.emplace(queue->id, queue);
}

// Owned by thread_local storage: closes the thread's queue when the thread ends.
struct ThreadBinding {
    QueuePtr queue;
    ~ThreadBinding() {
        if (queue) closeQueue(queue);
    }
};
// The libraries are linked by the program, never opened later, so their
// thread-locals can sit in the static TLS block: no lookup call per access.
#define SV_FAST_TLS [[gnu::tls_model("initial-exec")]]
SV_FAST_TLS thread_local ThreadBinding threadBinding;

// Both locks held: every queued message, oldest first.
std::vector<Message> takeEverything(Queue& queue) REQUIRES(queue.takerMutex, queue.mutex) {
    std::vector<Message> all = queue.taken.release();
    all.insert(all.end(), queue.messages.begin(), queue.messages.end());
    queue.messages.clear();
    return all;
}

void dropMessages(const std::vector<Message>& messages) {
    DiscardHandler handler = registry().discard.load();
    if (!handler) return;
    for (const Message& message : messages) handler(message);
}

// Both locks held, `taken` empty: the posted messages become the taken ones.
void moveToTaken(Queue& queue) REQUIRES(queue.takerMutex, queue.mutex) {
    queue.taken.takeAll(queue.messages);
    queue.mayHaveMessages.store(false, std::memory_order_relaxed);
}

// Whether a taker should take the posting side's lock to move its messages
// over: not when the hint says nothing was posted, so that a taker that runs
// dry leaves the posters' lock (and its cache line) alone.
bool worthTaking(const Queue& queue) {
    return queue.mayHaveMessages.load(std::memory_order_relaxed);
}

// A thread that runs out of messages neither sleeps at once nor looks again
// at once. A poster at work is likely to post again within microseconds, and
// a sleep and its wake cost a system call on each side; a taker that looks
// again at once takes the messages one at a time, and every take pulls the
// posters' lock and list to its core and back. So it waits a short fixed
// time, in which the posts gather into one batch, looks once, and sleeps if
// nothing came. The wait is what a message to a thread that has just run dry
// is delayed by: far below anything a listener or a sound buffer notices.
constexpr auto kSettleTime = std::chrono::microseconds(20);

void settleBeforeLooking(const std::chrono::steady_clock::time_point* deadline) {
    auto until = std::chrono::steady_clock::now() + kSettleTime;
    if (deadline && *deadline < until) until = *deadline;
    do {
        for (int pause = 0; pause < 16; ++pause) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
}

// Takes the next message, waiting until `deadline` (none: forever; a deadline
// in the past: no wait). Returns false on time-out or when the queue closed.
bool takeFromQueue(Queue& queue, Message& out, bool wait,
                   const std::chrono::steady_clock::time_point* deadline) {
    const std::shared_ptr<Waiter>& waiterPtr = currentWaiterPtr();
    Waiter& waiter = *waiterPtr;
    bool registered = false;
    bool settled = false;
    auto unregister = [&]() REQUIRES(queue.mutex) {
        if (!registered) return;
        std::erase(queue.waiters, waiterPtr);
        registered = false;
    };
    while (true) {
        bool settleFirst = false;
        {
            MutexLock takerLock(queue.takerMutex);
            // Once registered, every look is under the lock: a post made
            // before the registration must be found, whatever the hint said.
            if (queue.taken.empty() && (registered || worthTaking(queue))) {
                MutexLock lock(queue.mutex);
                moveToTaken(queue);
            }
            if (!queue.taken.empty()) {
                out = queue.taken.front();
                queue.taken.pop_front();
                if (registered) {
                    MutexLock lock(queue.mutex);
                    unregister();
                }
                return true;
            }
            if (wait && !settled) {
                settled = settleFirst = true;
            } else {
                MutexLock lock(queue.mutex);
                if (queue.closed || !wait ||
                    (deadline && std::chrono::steady_clock::now() >= *deadline)) {
                    unregister();
                    return false;
                }
                if (!registered) {
                    waiter.clear();
                    queue.waiters.push_back(waiterPtr);
                    registered = true;
                    continue;  // look once more now that posts will signal us
                }
            }
        }
        if (settleFirst) {
            settleBeforeLooking(deadline);
            continue;
        }
        waiter.sleep(deadline);
    }
}

bool takeWithTimeout(Queue& queue, Message& out, std::chrono::milliseconds timeout) {
    if (timeout < std::chrono::milliseconds(0)) return takeFromQueue(queue, out, true, nullptr);
    auto deadline = std::chrono::steady_clock::now() + timeout;
    return takeFromQueue(queue, out, timeout.count() > 0, &deadline);
}

bool refusesPosts(const Queue& queue) REQUIRES(queue.mutex) {
    return queue.closed || queue.messages.size() >= kMaxQueuedMessages;
}

// Queues a stamped message; `toWake` gets the waiters to signal once the lock
// is let go.
void append(Queue& queue, const Message& stamped, std::vector<std::shared_ptr<Waiter>>& toWake)
    REQUIRES(queue.mutex) {
    const bool wasEmpty = queue.messages.empty();
    queue.messages.push_back(stamped);
    // The slots ahead were last read by the taker, from the other buffer.
    constexpr size_t kSlotsAhead = 3;
    if (queue.messages.capacity() > queue.messages.size() + kSlotsAhead)
        prefetchForWriting(queue.messages.data() + queue.messages.size() + kSlotsAhead);
    if (wasEmpty) queue.mayHaveMessages.store(true, std::memory_order_relaxed);
    // A waiter sleeps only after seeing the queue empty under this lock, so
    // only the first message after that needs to wake it.
    if (wasEmpty && !queue.waiters.empty()) toWake = queue.waiters;
}

}  // namespace

const std::shared_ptr<Waiter>& currentWaiterPtr() {
    SV_FAST_TLS thread_local std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
    return waiter;
}

// Message times need milliseconds, not more: the coarse clock gives them for
// a fraction of the cost, which every post pays.
uint64_t steadyMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

TargetId newTargetId() {
    TargetId id;
    do {
        id = registry().lastId.fetch_add(1) + 1;
    } while (id == 0);
    return id;
}

QueuePtr findQueue(TargetId id) {
    if (id == 0) return nullptr;
    Registry& reg = registry();
    ReaderLock lock(reg.mutex);
    auto found = reg.queues.find(id);
    return found == reg.queues.end() ? nullptr : found->second;
}

QueuePtr createThreadQueue(TargetId id) {
    auto queue = std::make_shared<Queue>();
    queue->id = id;
    registerQueue(queue);
    return queue;
}

void bindCurrentThread(const QueuePtr& queue) {
    queue->nativeThreadId = static_cast<pid_t>(syscall(SYS_gettid));
    threadBinding.queue = queue;
}

void unbindCurrentThread() {
    if (!threadBinding.queue) return;
    closeQueue(threadBinding.queue);
    threadBinding.queue.reset();
}

const QueuePtr& currentQueue() {
    if (!threadBinding.queue) bindCurrentThread(createThreadQueue(newTargetId()));
    return threadBinding.queue;
}

void closeQueue(const QueuePtr& queue) {
    {
        Registry& reg = registry();
        MutexLock lock(reg.mutex);
        reg.queues.erase(queue->id);
    }
    std::vector<Message> left;
    {
        MutexLock takerLock(queue->takerMutex);
        MutexLock lock(queue->mutex);
        queue->closed = true;
        left = takeEverything(*queue);
        for (const auto& waiter : queue->waiters) waiter->signal();
    }
    dropMessages(left);
}

bool postToQueue(const QueuePtr& queue, const Message& message,
                 bool (*skip)(const Message& queued, const Message& posted)) {
    // Stamped before the lock: every post holds it, and so does the taker.
    Message stamped = message;
    stamped.target = queue->id;
    stamped.time = steadyMilliseconds();
    std::vector<std::shared_ptr<Waiter>> toWake;
    if (skip) {
        // Only a post that looks for a like message needs the taken ones too.
        MutexLock takerLock(queue->takerMutex);
        MutexLock lock(queue->mutex);
        if (refusesPosts(*queue)) return false;
        for (const Message& queued : queue->taken)
            if (skip(queued, message)) return true;
        for (const Message& queued : queue->messages)
            if (skip(queued, message)) return true;
        append(*queue, stamped, toWake);
    } else {
        MutexLock lock(queue->mutex);
        if (refusesPosts(*queue)) return false;
        append(*queue, stamped, toWake);
    }
    // Woken after the lock is let go, so the waiter does not wake into it.
    for (const auto& waiter : toWake) waiter->signal();
    // A window's wake call is set before its queue is registered and never changes.
    if (queue->wake) queue->wake();
    return true;
}

void removeMessages(const QueuePtr& queue, bool (*match)(const Message&, const Message&),
                    const Message& like) {
    MutexLock takerLock(queue->takerMutex);
    MutexLock lock(queue->mutex);
    auto matches = [&](const Message& queued) { return match(queued, like); };
    queue->taken.eraseIf(matches);
    std::erase_if(queue->messages, matches);
}

}  // namespace detail

using namespace detail;

TargetId currentThreadId() {
    return currentQueue()->id;
}

bool postMessage(TargetId target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Identifiers are never reused, so the queue last posted to stays the
    // right one for its identifier; once closed it refuses posts by itself.
    SV_FAST_TLS thread_local TargetId cachedTarget = 0;
    SV_FAST_TLS thread_local QueuePtr cachedQueue;
    if (target == 0) return false;
    if (target != cachedTarget) {
        QueuePtr found = findQueue(target);
        if (!found) return false;
        cachedTarget = target;
        cachedQueue = std::move(found);
    }
    const QueuePtr& queue = cachedQueue;
    Message posted;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    return postToQueue(queue, posted);
}

bool getMessage(Message& out) {
    takeWithTimeout(*currentQueue(), out, kWaitForever);
    return out.message != WM_QUIT;
}

bool peekMessage(Message& out, bool remove) {
    const QueuePtr& queue = currentQueue();
    MutexLock takerLock(queue->takerMutex);
    if (queue->taken.empty() && worthTaking(*queue)) {
        MutexLock lock(queue->mutex);
        moveToTaken(*queue);
    }
    if (queue->taken.empty()) return false;
    out = queue->taken.front();
    if (remove) queue->taken.pop_front();
    return true;
}

bool waitMessage(Message& out, std::chrono::milliseconds timeout) {
    return takeWithTimeout(*currentQueue(), out, timeout);
}

TargetId registerWindowTarget(std::function<void()> wake) {
    auto queue = std::make_shared<Queue>();
    queue->id = newTargetId();
    queue->window = true;
    queue->wake = std::move(wake);
    registerQueue(queue);
    return queue->id;
}

void unregisterWindowTarget(TargetId target) {
    QueuePtr queue = findQueue(target);
    if (queue && queue->window) closeQueue(queue);
}

bool takeTargetMessage(TargetId target, Message& out, std::chrono::milliseconds timeout) {
    QueuePtr queue = findQueue(target);
    return queue && takeWithTimeout(*queue, out, timeout);
}

bool targetExists(TargetId target) {
    return findQueue(target) != nullptr;
}

bool isWindowTarget(TargetId target) {
    QueuePtr queue = findQueue(target);
    return queue && queue->window;
}

size_t queuedMessageCount(TargetId target) {
    QueuePtr queue = findQueue(target);
    if (!queue) return 0;
    MutexLock takerLock(queue->takerMutex);
    MutexLock lock(queue->mutex);
    return queue->taken.size() + queue->messages.size();
}

size_t discardMessages() {
    const QueuePtr& queue = currentQueue();
    std::vector<Message> left;
    {
        MutexLock takerLock(queue->takerMutex);
        MutexLock lock(queue->mutex);
        left = takeEverything(*queue);
    }
    dropMessages(left);
    return left.size();
}

void setDiscardHandler(DiscardHandler handler) {
    registry().discard.store(handler);
}

}  // namespace sv
