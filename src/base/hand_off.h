#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/// Hands immutable heap records to the audio thread, which neither waits for them nor frees them.
template <class T>
class HandOff {
 public:
  // Any thread but the audio thread.
  void Publish(std::shared_ptr<const T> record) {
    {
      const std::lock_guard lock(mutex_);
      if (newest_) retired_.push_back(std::move(newest_));
      newest_ = std::move(record);
      published_.store(newest_.get());
    }
    Collect();
  }
  std::shared_ptr<const T> Latest() const {
    const std::lock_guard lock(mutex_);
    return newest_;
  }
  /// Frees the replaced records that the audio thread has let go.
  void Collect() {
    const std::lock_guard lock(mutex_);
    // Read in this order: the audio thread moves a record from `current_` to `previous_`.
    const T* current = current_.load();
    const T* previous = previous_.load();
    std::erase_if(retired_, [&](const auto& record) { return record.get() != current && record.get() != previous; });
  }

  // Audio thread.
  /// Takes the latest record as the current one; true when that is another than before.
  bool Update() {
    const T* old = Current();
    const T* record = published_.load();
    if (record == old) return false;
    previous_.store(old);
    do {
      record = published_.load();
      current_.store(record);
    } while (record != published_.load());
    return true;
  }
  /// Whether `Update` would take another record.
  bool HasNewer() const { return published_.load() != Current(); }
  /// Null until a record was published and taken.
  const T* Current() const { return current_.load(std::memory_order_relaxed); }
  /// The record before the current one, kept alive for a crossfade until it is released or the next change.
  const T* Previous() const { return previous_.load(std::memory_order_relaxed); }
  void ReleasePrevious() { previous_.store(nullptr); }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const T> newest_;
  std::vector<std::shared_ptr<const T>> retired_;
  std::atomic<const T*> published_{nullptr}, current_{nullptr}, previous_{nullptr};
};
