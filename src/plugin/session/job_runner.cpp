#include "plugin/session/job_runner.h"

#include <algorithm>

#include "platform/thread_priority.h"

namespace {

/// The runner whose job the calling thread is running, if any.
thread_local const JobRunner* runningJobsOf = nullptr;

constexpr std::size_t kKeptFailures = 16;
/// What a reader that throws tells the user; what it threw means nothing to them.
constexpr std::string_view kUnreadableFile = "Could not read that file - unsupported or corrupt";

Outcome RunGuarded(const JobRunner::Work& work, const JobRunner::Ticket& ticket) {
  try {
    return work(ticket);
  } catch (...) {
    return Error{std::string(kUnreadableFile)};
  }
}

}  // namespace

JobRunner::Ticket::Ticket(JobRunner& runner, LoadTarget target, JobOrder order, const Ticket* origin)
    : commitMutex_(runner.commitMutex_) {
  const auto index = static_cast<std::size_t>(target);
  own_.cancels = &runner.cancels_[index];
  own_.cancelsSeen = *own_.cancels;
  if (order != JobOrder::Queues) {
    own_.loads = &runner.loads_[index];
    own_.loadsSeen = *own_.loads;
  }
  if (origin) origin_ = origin->origin_.cancels ? origin->origin_ : origin->own_;
}

void JobRunner::Ticket::Commit(const std::function<void()>& install) const {
  const std::lock_guard lock(commitMutex_);
  if (IsStale()) {
    refused_ = true;
  } else {
    install();
    installed_ = true;
  }
}

// An instance that goes waits for the job under way to finish, as it must; it joins the worker's thread rather than
// looking every few milliseconds, which ends the wait the moment the job does. Jobs still queued are made void first,
// so that they start nothing after it.
JobRunner::~JobRunner() {
  for (auto& cancels : cancels_) ++cancels;
  if (worker_.joinable()) worker_.join();
}

void JobRunner::Start(LoadTarget target, Work work, JobOrder order, std::string droppedNotice) {
  const std::lock_guard lock(queueMutex_);
  if (!running_) {
    if (worker_.joinable()) worker_.join();
    try {
      worker_ = std::thread(&JobRunner::RunQueue, this);
    } catch (const std::system_error& error) {
      return failures_.push_back({target, {error.what()}});
    }
    busy_ = running_ = true;
  }
  if (InJob()) {
    // A job's follow-up: it runs next, and what the user queued meanwhile stays and runs after it.
    const auto next = std::next(queue_.begin(), static_cast<std::ptrdiff_t>(1 + followUps_++));
    queue_.insert(next, {target, Ticket(*this, target, order, &queue_.front().ticket), pendingJobs_.Begin(),
                         std::move(work), std::move(droppedNotice)});
    return;
  }
  if (order == JobOrder::Overtakes) {
    const std::lock_guard commit(commitMutex_);
    ++loads_[static_cast<std::size_t>(target)];
  }
  queue_.push_back(
      {target, Ticket(*this, target, order), pendingJobs_.Begin(), std::move(work), std::move(droppedNotice)});
}

void JobRunner::Cancel(LoadTarget target) {
  // What was queued before a running job has run; the jobs after it are the user's later ones.
  if (InJob()) return;
  const std::lock_guard lock(commitMutex_);
  ++cancels_[static_cast<std::size_t>(target)];
}

bool JobRunner::InJob() const { return runningJobsOf == this; }

bool JobRunner::Pending(LoadTarget target) {
  const std::lock_guard lock(queueMutex_);
  return std::ranges::any_of(queue_, [target](const Job& job) { return job.target == target; });
}

std::vector<FailedLoad> JobRunner::TakeFailures() {
  const std::lock_guard lock(queueMutex_);
  return std::exchange(failures_, {});
}

void JobRunner::RunQueue() {
  // Loads read and decode for seconds; the audio thread goes first.
  platform::LowerThreadPriority(platform::BackgroundWork::Loading);
  std::unique_lock lock(queueMutex_);
  while (!queue_.empty()) {
    const Job& job = queue_.front();
    followUps_ = 0;
    lock.unlock();
    const bool unrun = job.ticket.IsStale();
    runningJobsOf = this;
    const Outcome outcome = unrun ? Outcome() : RunGuarded(job.work, job.ticket);
    runningJobsOf = nullptr;
    lock.lock();
    const bool dropped = unrun || job.ticket.Refused();
    std::atomic<std::uint64_t>& landed = landed_[static_cast<std::size_t>(job.target)];
    if (failures_.size() < kKeptFailures) {
      if (dropped && !job.droppedNotice.empty())
        failures_.push_back({job.target, Error{job.droppedNotice}, FailedLoad::kNeverOld, true});
      else if (!outcome && !job.ticket.IsStale())
        failures_.push_back({job.target, outcome.GetError(), landed});
    }
    // A job that hands its work on to follow-ups of its own target, as a list of files whose zones are read next,
    // lands with them: what it made is not in place before they have run.
    const auto followUps = std::ranges::subrange(
        std::next(queue_.begin()), std::next(queue_.begin(), static_cast<std::ptrdiff_t>(1 + followUps_)));
    const bool handedOn = std::ranges::any_of(followUps, [&job](const Job& next) { return next.target == job.target; });
    if (!dropped && !handedOn && outcome && (job.ticket.Installed() || !job.ticket.IsStale()))
      landed.fetch_add(1, std::memory_order_relaxed);
    busy_ = queue_.size() > 1;
    // What the job holds may tell others that it has ended: it lets go outside the lock, and its work before its
    // place among the pending jobs.
    std::list<Job> ended;
    ended.splice(ended.end(), queue_, queue_.begin());
    finished_.fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    ended.clear();
    lock.lock();
  }
  running_ = false;
}
