#pragma once

#include <atomic>

/// One value that several threads read and write, with no order promised between different values.
template <class T>
class Relaxed {
 public:
  static_assert(std::atomic<T>::is_always_lock_free);

  constexpr Relaxed(T value = T{}) : value_(value) {}
  Relaxed(const Relaxed& other) : value_(other.Get()) {}
  Relaxed& operator=(const Relaxed& other) { return *this = other.Get(); }
  Relaxed& operator=(T value) {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }

  T Get() const { return value_.load(std::memory_order_relaxed); }
  operator T() const { return Get(); }
  T Exchange(T value) { return value_.exchange(value, std::memory_order_relaxed); }
  /// Returns the value before the addition.
  T Add(T amount) { return value_.fetch_add(amount, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
};
