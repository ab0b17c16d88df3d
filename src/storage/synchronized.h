#pragma once

#include <mutex>
#include <utility>

/// A value guarded by its own lock, read and changed only inside a closure given to `sync`.
/// Shared between threads by whoever owns it; the lock is held for that one closure only.
template <typename T>
class Synchronized final {
public:
    explicit Synchronized(T value = T{})
        : m_value(std::move(value)) {}
    Synchronized(const Synchronized &) = delete;
    Synchronized &operator=(const Synchronized &) = delete;

    /// Runs `fn` with exclusive access to the value and returns its result. The lock is not
    /// re-entrant: `fn` must not call `sync` on the same box. An exception from `fn` releases
    /// the lock and passes on unchanged.
    template <typename Fn>
    decltype(auto) sync(Fn &&fn) {
        std::lock_guard lock(m_mutex);
        return std::forward<Fn>(fn)(m_value);
    }

private:
    std::mutex m_mutex;
    T m_value;
};
