#pragma once

#include <array>
#include <atomic>

/// Carries the latest value of a record from one writer to one reader. Neither waits; older values are skipped.
template <class T>
class TripleBuffer {
 public:
  // Writer. The back record holds stale contents: fill all of it, then publish.
  T& Back() { return records_[back_]; }
  void Publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & ~kFresh; }
  void Write(const T& value) {
    Back() = value;
    Publish();
  }

  // Reader.
  /// Brings the latest published record to the front; false when there is none newer.
  bool Update() {
    if (!(middle_.load(std::memory_order_relaxed) & kFresh)) return false;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & ~kFresh;
    return true;
  }
  const T& Front() const { return records_[front_]; }

 private:
  static constexpr int kFresh = 4;

  std::array<T, 3> records_{};
  int back_ = 0;
  std::atomic<int> middle_{1};
  int front_ = 2;
};
