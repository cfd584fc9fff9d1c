#pragma once

namespace platform {

/// Gives the calling thread the scheduling of an audio thread while it exists, as far as the system allows.
class RealTimePriority {
 public:
  RealTimePriority();
  ~RealTimePriority();
  RealTimePriority(const RealTimePriority&) = delete;
  RealTimePriority& operator=(const RealTimePriority&) = delete;

 private:
  [[maybe_unused]] void* task_ = nullptr;  ///< The scheduler's handle, where the system has one.
  int previousPolicy_ = 0;
  int previousPriority_ = 0;
};

}  // namespace platform
