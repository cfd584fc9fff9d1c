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
  /// A sound dropped on one key, beside the zones there are: no other load overtakes it, and only a restored sound or
  /// a sampler preset, which replace all zones, cancel it.
  SamplerKey,
  SampleEdit,
  Preview,
  SamplerImpulse,
  ReverbImpulse,
  Export,
  Wavetable,
  Count
};

/// Whether a new job of a target overtakes the one before it, or waits for it.
enum class JobOrder { Overtakes, Queues };

struct FailedLoad {
  LoadTarget target;
  Error error;
};

/// Loads files in the background, one after the other, on a thread that lives only while there is work.
///
/// A job that starts or cancels jobs itself, as a load whose zones follow in a load of their own, acts in its own place
/// in the order: what it starts runs next, before what the user did after it, and goes stale with it; what it cancels
/// is only what was queued before it, which has all run. Only what the user does after it overtakes the user's later
/// jobs.
/// Any thread but the audio thread.
class JobRunner {
 public:
  /// A running job's view of the runner.
  class Ticket {
   public:
    /// Goes stale with the user's job that `origin` is or follows, when it is given.
    Ticket(JobRunner& runner, LoadTarget target, const Ticket* origin = nullptr);
    /// The job, or the user's job that started it, was overtaken or cancelled, and may as well stop.
    bool IsStale() const { return latest_ != generation_ || (originLatest_ && *originLatest_ != originGeneration_); }
    /// Runs `install` unless the job is stale; it cannot become so meanwhile. `install` must not call the runner.
    void Commit(const std::function<void()>& install) const;

   private:
    std::mutex& commitMutex_;
    const std::atomic<unsigned>& latest_;
    unsigned generation_;
    /// Of the user's job that this one follows: null for a job the user started.
    const std::atomic<unsigned>* originLatest_ = nullptr;
    unsigned originGeneration_ = 0;
  };
  using Work = std::function<Outcome(const Ticket&)>;

  /// Both say that jobs are waiting or running.
  JobRunner(UseCount& pendingJobs, Relaxed<bool>& busy) : pendingJobs_(pendingJobs), busy_(busy) {}
  /// Cancels all jobs and waits for the running one.
  ~JobRunner();

  void Start(LoadTarget target, Work work, JobOrder order = JobOrder::Overtakes);
  /// From its return on, no earlier job of the target installs anything. From a running job, "earlier" is what was
  /// queued before that job.
  void Cancel(LoadTarget target);
  /// Jobs of any target are waiting or running.
  bool AnyPending() const { return pendingJobs_.InUse(); }
  /// Why jobs have failed since the last call, in words for the user.
  std::vector<FailedLoad> TakeFailures();
  /// How many jobs have ended, each after it installed what it loaded.
  std::uint64_t Finished() const { return finished_.load(std::memory_order_relaxed); }

 private:
  struct Job {
    LoadTarget target;
    Ticket ticket;
    UseCount::Use pending;  ///< Ends after `work`, which is destroyed first.
    Work work;
  };

  void RunQueue();
  /// The calling thread runs one of this runner's jobs.
  bool InJob() const;

  UseCount& pendingJobs_;
  Relaxed<bool>& busy_;
  std::mutex commitMutex_;
  std::array<std::atomic<unsigned>, static_cast<int>(LoadTarget::Count)> generations_{};

  std::mutex queueMutex_;
  std::list<Job> queue_;
  std::vector<FailedLoad> failures_;
  bool running_ = false;
  /// Jobs that the running job has started, queued right after it.
  std::size_t followUps_ = 0;
  std::atomic<std::uint64_t> finished_{0};
  std::thread worker_;
};
