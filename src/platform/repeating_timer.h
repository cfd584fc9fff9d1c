#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

/// Calls a function at a steady interval for as long as it lives. On Windows the calls come from the message loop of
/// the thread that made it. Linux has no such loop, so they come from a thread of the timer's own.
class RepeatingTimer {
 public:
  /// `tick` must not throw. On Linux it must not destroy the timer either.
  RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> tick);
  /// Waits for a call that is under way on the timer's thread.
  ~RepeatingTimer();

 private:
  struct State;

  std::unique_ptr<State> state_;
};

}  // namespace platform
