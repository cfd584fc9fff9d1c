/*
 * Calls a function from a thread of its own until the timer is destroyed; the interval is counted
 * anew after each call, so slow calls do not pile up.
 */
#include "platform/repeating_timer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

struct RepeatingTimer::State {
  /// False when the timer is to stop.
  bool Wait(std::chrono::milliseconds interval) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, interval, [this] { return stopping; });
  }

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> tick)
    : state_(std::make_unique<State>()) {
  state_->thread = std::thread([state = state_.get(), interval, tick = std::move(tick)] {
    while (state->Wait(interval)) tick();
  });
}

RepeatingTimer::~RepeatingTimer() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_one();
  // Waits for a tick under way, so the tick must not destroy its own timer.
  state_->thread.join();
}

}  // namespace platform
