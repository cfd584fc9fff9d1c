#pragma once

#include <chrono>

namespace app {

/// When the standalone's loop handles its windows: about 60 times a second, and at once for input that comes after a
/// frame's time without any. A click after a rest would wait up to a whole frame's time before anything began to draw
/// it; input that keeps coming, a drag's or a wheel's, is still handled a frame at a time.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds kInterval{1'000'000 / 60};

  /// The first frame is due at `start`.
  explicit FramePacer(Clock::time_point start) : next_(start), lastInput_(start - kInterval) {}

  /// Whether the windows are to be handled at `now`. `inputWaiting` tells whether the server has sent them anything.
  bool IsDue(Clock::time_point now, bool inputWaiting);
  /// When the windows are next due if no input comes.
  Clock::time_point Next() const { return next_; }
  /// Whether input that comes before `Next` is handled when it comes, rather than then.
  bool TakesInputAtOnce(Clock::time_point now) const { return now - lastInput_ >= kInterval; }
  /// Input has come at `now`, while the loop waited for it.
  void InputCame(Clock::time_point now);

 private:
  Clock::time_point next_;
  Clock::time_point lastInput_;
};

}  // namespace app
