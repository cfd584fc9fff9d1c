#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/relaxed.h"
#include "base/result.h"
#include "base/use_count.h"

/// What a background load fills. A new load of a target overtakes the loads before it.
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
  /// A wavetable read for one oscillator; a read for another leaves it be.
  Osc1Wavetable,
  Osc2Wavetable,
  Osc3Wavetable,
  Count
};

/// How a new job stands to the jobs of its target before and after it.
enum class JobOrder {
  /// A load that replaces what the target holds: it drops the loads before it, and the next one drops it.
  Overtakes,
  /// Waits for the jobs before it, and the next load of its target drops it, as it would replace what it makes.
  Follows,
  /// Waits for the jobs before it, and no newer load drops it: only a cancel of its target does.
  Queues,
};

struct FailedLoad {
  LoadTarget target;
  Error error;
  /// `JobRunner::Landed` of the target as it failed: a later job that landed makes the failure old news. That a job
  /// was dropped for a later one is told whatever follows.
  std::uint64_t landedBefore = kNeverOld;
  static constexpr std::uint64_t kNeverOld = UINT64_MAX;
  /// Dropped for a later job rather than failed: what that one does after it does not end the telling.
  bool dropped = false;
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
    Ticket(JobRunner& runner, LoadTarget target, JobOrder order, const Ticket* origin = nullptr);
    /// The job, or the user's job that started it, was overtaken or cancelled, and may as well stop.
    bool IsStale() const { return own_.Moved() || origin_.Moved(); }
    /// Runs `install` unless the job is stale; it cannot become so meanwhile. `install` must not call the runner.
    void Commit(const std::function<void()>& install) const;
    /// A `Commit` found the job stale and installed nothing. Read by the job's own thread.
    bool Refused() const { return refused_; }
    /// A `Commit` installed what the job made. Read by the job's own thread.
    bool Installed() const { return installed_; }

   private:
    /// The counts of a target that drop a job once they move on from where they stood when it was queued.
    struct Watch {
      const std::atomic<unsigned>* cancels = nullptr;
      /// Null for a job that no newer load drops.
      const std::atomic<unsigned>* loads = nullptr;
      unsigned cancelsSeen = 0, loadsSeen = 0;
      bool Moved() const { return (cancels && *cancels != cancelsSeen) || (loads && *loads != loadsSeen); }
    };

    std::mutex& commitMutex_;
    Watch own_;
    /// Of the user's job that this one follows: empty for a job the user started.
    Watch origin_;
    mutable bool refused_ = false, installed_ = false;
  };
  using Work = std::function<Outcome(const Ticket&)>;

  /// Both say that jobs are waiting or running.
  JobRunner(UseCount& pendingJobs, Relaxed<bool>& busy) : pendingJobs_(pendingJobs), busy_(busy) {}
  /// Cancels all jobs and waits for the running one.
  ~JobRunner();

  /// A job given `droppedNotice` that is dropped unrun, or whose `Commit` finds it stale, reports it among the
  /// failures, so that the user learns that what they asked for was not done.
  void Start(LoadTarget target, Work work, JobOrder order = JobOrder::Overtakes, std::string droppedNotice = {});
  /// From its return on, no earlier job of the target installs anything. From a running job, "earlier" is what was
  /// queued before that job.
  void Cancel(LoadTarget target);
  /// Jobs of any target are waiting or running.
  bool AnyPending() const { return pendingJobs_.InUse(); }
  /// A job of `target` is waiting or running.
  bool Pending(LoadTarget target);
  /// Why jobs have failed since the last call, in words for the user.
  std::vector<FailedLoad> TakeFailures();
  /// How many jobs of `target` have ended well: run, not overtaken, and without a failure. A job that found itself
  /// overtaken and gave up counts not, though it returned no failure; one that installed before it was overtaken does.
  /// A job that started follow-ups of its own target counts not: they count for it as they land.
  std::uint64_t Landed(LoadTarget target) const {
    return landed_[static_cast<std::size_t>(target)].load(std::memory_order_relaxed);
  }
  /// How many jobs have ended, each after it installed what it loaded.
  std::uint64_t Finished() const { return finished_.load(std::memory_order_relaxed); }

 private:
  struct Job {
    LoadTarget target;
    Ticket ticket;
    UseCount::Use pending;  ///< Ends after `work`, which is destroyed first.
    Work work;
    std::string droppedNotice;
  };

  void RunQueue();
  /// The calling thread runs one of this runner's jobs.
  bool InJob() const;

  UseCount& pendingJobs_;
  Relaxed<bool>& busy_;
  std::mutex commitMutex_;
  /// Per target: how many cancels, and how many loads that overtake the ones before them, there have been.
  std::array<std::atomic<unsigned>, static_cast<int>(LoadTarget::Count)> cancels_{}, loads_{};

  std::mutex queueMutex_;
  std::list<Job> queue_;
  std::vector<FailedLoad> failures_;
  bool running_ = false;
  /// Jobs that the running job has started, queued right after it.
  std::size_t followUps_ = 0;
  std::atomic<std::uint64_t> finished_{0};
  std::array<std::atomic<std::uint64_t>, static_cast<int>(LoadTarget::Count)> landed_{};
  std::thread worker_;
};
