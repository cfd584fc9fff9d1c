#include "app/frame_pacer.h"

#include <algorithm>

namespace app {

bool FramePacer::IsDue(Clock::time_point now, bool inputWaiting) {
  if (now < next_) return false;
  // What is missed is not made up for.
  next_ = std::max(next_ + kInterval, now);
  if (inputWaiting) lastInput_ = now;
  return true;
}

void FramePacer::InputCame(Clock::time_point now) {
  if (!TakesInputAtOnce(now)) return;
  lastInput_ = now;
  next_ = now;
}

}  // namespace app
