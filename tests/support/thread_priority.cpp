#include "support/thread_priority.h"

#include <thread>

namespace test {

bool MoreThreadsBelowTheCaller(int than, const std::function<bool()>& running, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < until) {
    // Asked first, so that a thread lowered just before it ends is still seen.
    const bool stillRunning = running();
    if (ThreadsBelowTheCaller() > than) return true;
    if (!stillRunning) return false;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace test
