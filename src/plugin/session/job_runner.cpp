#include "plugin/session/job_runner.h"

namespace {

constexpr std::size_t kKeptFailures = 16;
/// What a reader that throws tells the user; what it threw means nothing to them.
constexpr std::string_view kUnreadableFile = "Could not read that file - unsupported or corrupt";

Outcome RunGuarded(const JobRunner::Work& work, const JobRunner::Ticket& ticket) {
  try {
    return ticket.IsStale() ? Outcome() : work(ticket);
  } catch (...) {
    return Error{std::string(kUnreadableFile)};
  }
}

}  // namespace

JobRunner::Ticket::Ticket(JobRunner& runner, LoadTarget target)
    : commitMutex_(runner.commitMutex_), latest_(runner.generations_[static_cast<int>(target)]), generation_(latest_) {}

void JobRunner::Ticket::Commit(const std::function<void()>& install) const {
  const std::lock_guard lock(commitMutex_);
  if (!IsStale()) install();
}

JobRunner::~JobRunner() {
  for (auto& generation : generations_) ++generation;
  if (worker_.joinable()) worker_.join();
}

void JobRunner::Start(LoadTarget target, Work work, JobOrder order) {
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
  if (order == JobOrder::Overtakes) Cancel(target);
  queue_.push_back({target, Ticket(*this, target), std::move(work), pendingJobs_.Begin()});
}

void JobRunner::Cancel(LoadTarget target) {
  const std::lock_guard lock(commitMutex_);
  ++generations_[static_cast<int>(target)];
}

std::vector<FailedLoad> JobRunner::TakeFailures() {
  const std::lock_guard lock(queueMutex_);
  return std::exchange(failures_, {});
}

void JobRunner::RunQueue() {
  std::unique_lock lock(queueMutex_);
  while (!queue_.empty()) {
    const Job& job = queue_.front();
    lock.unlock();
    const Outcome outcome = RunGuarded(job.work, job.ticket);
    lock.lock();
    if (!outcome && !job.ticket.IsStale() && failures_.size() < kKeptFailures)
      failures_.push_back({job.target, outcome.GetError()});
    busy_ = queue_.size() > 1;
    queue_.pop_front();
  }
  running_ = false;
}
