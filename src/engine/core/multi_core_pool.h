#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace kvnode {

/// The helper threads that all instances in the process share to render voice groups side by side.
class MultiCorePool {
 public:
  static constexpr int kMaxWorkers = 15;
  using Job = void (*)(void* context, int item);

  /// The helpers run while at least one of these exists. Not for the audio thread.
  class Registration {
   public:
    Registration();
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
  };

  // Any thread but an audio thread.
  /// Limited to 0..kMaxWorkers. A change restarts the helpers; jobs under way still complete.
  static void SetWorkerCount(int count);
  static int HelperThreadCount();

  // Any thread, also several audio threads at once. Neither locks nor allocates.
  static int RunningHelpers();
  /// Runs job(context, 0..count-1). The caller takes every item that no helper has begun, then waits for those that
  /// helpers are inside, for twice the time that its own items took and `patience` more; it neither yields nor sleeps.
  /// Returns how many items had not ended by then. Until they end, `context` must stay valid, and the job itself must
  /// tell the caller when they do.
  /// With `kUntilDone` it waits until every item has ended, and may yield: for a render that the host waits for.
  static int ParallelFor(int count, Job job, void* context, std::chrono::nanoseconds patience);
  static constexpr std::chrono::nanoseconds kUntilDone = std::chrono::nanoseconds::max();

  /// Runs function(0..count-1) and returns once every item has ended. Not for an audio thread.
  template <typename Function>
  static void ParallelForAll(int count, Function function) {
    struct Run {
      Function& function;
      std::atomic<int> running;
    } run{function, count};
    const auto job = [](void* context, int item) {
      auto& current = *static_cast<Run*>(context);
      current.function(item);
      current.running.fetch_sub(1, std::memory_order_release);
    };
    ParallelFor(count, job, &run, std::chrono::nanoseconds::zero());
    while (run.running.load(std::memory_order_acquire) > 0) std::this_thread::yield();
  }
};

}  // namespace kvnode
