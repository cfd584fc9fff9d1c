#pragma once

#include <atomic>
#include <utility>

/// Counts the operations of some kind that are under way. Any thread; nothing waits.
class UseCount {
 public:
  /// Counts for as long as it lives. It can be moved into a job, and must not outlive the count.
  class [[nodiscard]] Use {
   public:
    explicit Use(UseCount& count) : count_(&count) { ++count_->uses_; }
    Use(Use&& other) noexcept : count_(std::exchange(other.count_, nullptr)) {}
    ~Use() {
      if (count_) --count_->uses_;
    }

   private:
    UseCount* count_;
  };

  Use Begin() { return Use(*this); }
  bool InUse() const { return uses_ > 0; }

 private:
  std::atomic<int> uses_{0};
};
