// Locks the compiler checks. Built with clang and -Wthread-safety
// (tools/check-thread-safety.sh), the analysis proves that a field marked
// GUARDED_BY is touched only with its lock held, that a function marked
// REQUIRES is called only with its lock held and one marked EXCLUDES only
// without it. Other compilers see no attributes, and the types cost what the
// standard ones they wrap cost.
//
// Lock types of their own (the message queues' spin-then-sleep mutex) are
// marked CAPABILITY and taken with MutexLock like Mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

#if defined(__clang__)
#define SV_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define SV_THREAD_ATTRIBUTE(x)
#endif

// A type whose objects are locks.
#define CAPABILITY(name) SV_THREAD_ATTRIBUTE(capability(name))
// An RAII type that holds a lock from its constructor to its destructor.
#define SCOPED_CAPABILITY SV_THREAD_ATTRIBUTE(scoped_lockable)
// The field is read and written only with `lock` held.
#define GUARDED_BY(lock) SV_THREAD_ATTRIBUTE(guarded_by(lock))
// What the pointer field points to is used only with `lock` held.
#define PT_GUARDED_BY(lock) SV_THREAD_ATTRIBUTE(pt_guarded_by(lock))
// The caller holds these locks.
#define REQUIRES(...) SV_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
// The caller does not hold these locks (the function takes them).
#define EXCLUDES(...) SV_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) SV_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) SV_THREAD_ATTRIBUTE(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) SV_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) SV_THREAD_ATTRIBUTE(release_shared_capability(__VA_ARGS__))
// Takes the lock when the function returns `result`.
#define TRY_ACQUIRE(...) SV_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
// The function returns a reference to this lock.
#define RETURN_CAPABILITY(lock) SV_THREAD_ATTRIBUTE(lock_returned(lock))
// For code whose locking the analysis cannot follow; say why where it is used.
#define NO_THREAD_SAFETY_ANALYSIS SV_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace sv {

// std::mutex, known to the analysis. Constant-initialised and trivially
// destroyed like std::mutex, so one at namespace scope is usable by any
// thread at any time of the process's life.
class CAPABILITY("mutex") Mutex {
  public:
    constexpr Mutex() noexcept = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() ACQUIRE() { mutex_.lock(); }
    bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

  private:
    friend class ConditionVariable;
    std::mutex mutex_;
};

// std::shared_mutex, known to the analysis: MutexLock holds it for writing,
// ReaderLock for reading.
class CAPABILITY("shared mutex") SharedMutex {
  public:
    SharedMutex() = default;
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }
    void lock_shared() ACQUIRE_SHARED() { mutex_.lock_shared(); }
    void unlock_shared() RELEASE_SHARED() { mutex_.unlock_shared(); }

  private:
    std::shared_mutex mutex_;
};

// Holds a lock (Mutex or another CAPABILITY type) for its scope:
// `MutexLock lock(mutex_);`. Two locks are taken as two MutexLocks in the
// order the guarded code documents.
template <class Lockable>
class SCOPED_CAPABILITY MutexLock {
  public:
    explicit MutexLock(Lockable& lockable) ACQUIRE(lockable) : lockable_(lockable) {
        lockable_.lock();
    }
    ~MutexLock() RELEASE() { lockable_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Lockable& lockable_;
};

// Holds a SharedMutex for reading for its scope.
class SCOPED_CAPABILITY ReaderLock {
  public:
    explicit ReaderLock(SharedMutex& mutex) ACQUIRE_SHARED(mutex) : mutex_(mutex) {
        mutex_.lock_shared();
    }
    ~ReaderLock() RELEASE() { mutex_.unlock_shared(); }
    ReaderLock(const ReaderLock&) = delete;
    ReaderLock& operator=(const ReaderLock&) = delete;

  private:
    SharedMutex& mutex_;
};

// std::condition_variable on a Mutex. A wait lets go of the mutex and holds it
// again when it returns, so to the analysis the caller holds it throughout:
// callers loop on their guarded condition, which the analysis then checks.
class ConditionVariable {
  public:
    void notifyOne() noexcept { condition_.notify_one(); }
    void notifyAll() noexcept { condition_.notify_all(); }

    // Returns when notified, or spuriously.
    void wait(Mutex& mutex) REQUIRES(mutex) {
        std::unique_lock held(mutex.mutex_, std::adopt_lock);
        condition_.wait(held);
        held.release();
    }
    // Returns false once `deadline` has passed.
    template <class Clock, class Duration>
    bool waitUntil(Mutex& mutex, const std::chrono::time_point<Clock, Duration>& deadline)
        REQUIRES(mutex) {
        std::unique_lock held(mutex.mutex_, std::adopt_lock);
        const bool notified = condition_.wait_until(held, deadline) == std::cv_status::no_timeout;
        held.release();
        return notified;
    }

  private:
    std::condition_variable condition_;
};

}  // namespace sv
