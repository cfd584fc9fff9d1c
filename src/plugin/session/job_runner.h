#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "base/relaxed.h"
#include "base/result.h"
#include "base/use_count.h"

/// What a background load fills. A new load of a target overtakes the one before it.
enum class LoadTarget {
  Osc1Sample,
  Osc2Sample,
  Osc3Sample,
  Noise,
  Sampler,
  SampleEdit,
  Preview,
  SamplerImpulse,
  ReverbImpulse,
  Export,
  Count
};

/// Whether a new job of a target overtakes the one before it, or waits for it.
enum class JobOrder { Overtakes, Queues };

struct FailedLoad {
  LoadTarget target;
  Error error;
};

/// Loads files in the background, one after the other, on a thread that lives only while there is work.
/// Any thread but the audio thread.
class JobRunner {
 public:
  /// A running job's view of the runner.
  class Ticket {
   public:
    Ticket(JobRunner& runner, LoadTarget target);
    /// The job was overtaken or cancelled, and may as well stop.
    bool IsStale() const { return latest_ != generation_; }
    /// Runs `install` unless the job is stale; it cannot become so meanwhile. `install` must not call the runner.
    void Commit(const std::function<void()>& install) const;

   private:
    std::mutex& commitMutex_;
    const std::atomic<unsigned>& latest_;
    unsigned generation_;
  };
  using Work = std::function<Outcome(const Ticket&)>;

  /// Both say that jobs are waiting or running.
  JobRunner(UseCount& pendingJobs, Relaxed<bool>& busy) : pendingJobs_(pendingJobs), busy_(busy) {}
  /// Cancels all jobs and waits for the running one.
  ~JobRunner();

  void Start(LoadTarget target, Work work, JobOrder order = JobOrder::Overtakes);
  /// From its return on, no earlier job of the target installs anything.
  void Cancel(LoadTarget target);
  /// Jobs of any target are waiting or running.
  bool AnyPending() const { return pendingJobs_.InUse(); }
  /// Why jobs have failed since the last call, in words for the user.
  std::vector<FailedLoad> TakeFailures();

 private:
  struct Job {
    LoadTarget target;
    Ticket ticket;
    Work work;
    UseCount::Use pending;
  };

  void RunQueue();

  UseCount& pendingJobs_;
  Relaxed<bool>& busy_;
  std::mutex commitMutex_;
  std::array<std::atomic<unsigned>, static_cast<int>(LoadTarget::Count)> generations_{};

  std::mutex queueMutex_;
  std::list<Job> queue_;
  std::vector<FailedLoad> failures_;
  bool running_ = false;
  std::thread worker_;
};
