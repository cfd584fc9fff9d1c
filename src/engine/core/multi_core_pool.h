#pragma once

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
  /// Runs job(context, 0..count-1) and returns when all are done. The caller takes items too, so the job completes
  /// even when no helper is free.
  static void ParallelFor(int count, Job job, void* context);

  template <typename Function>
  static void ParallelFor(int count, Function function) {
    ParallelFor(
        count, [](void* context, int item) { (*static_cast<Function*>(context))(item); }, &function);
  }
};

}  // namespace kvnode
