// The one lifetime of process-wide state that any thread can reach: built on
// first use and never destroyed. Threads of plug-in instances, and other
// libraries' static destructors, may still run after main returns; an object
// destroyed at exit would be used after its end by them. The few bytes it
// holds are returned with the process.
//
// Use it as a function-local static, so that construction is on first use
// and thread-safe:
//
//     Registry& registry() {
//         static Immortal<Registry> instance;
//         return *instance;
//     }
//
// Its destructor is trivial, so no exit-time destructor is registered.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace sv {

template <class T>
class Immortal {
  public:
    template <class... Args>
    explicit Immortal(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    T& operator*() { return *get(); }
    T* operator->() { return get(); }
    T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }

  private:
    alignas(T) std::byte storage_[sizeof(T)];
};

}  // namespace sv
