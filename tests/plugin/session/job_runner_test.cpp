#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/session/job_runner.h"

namespace {

/// A runner whose jobs write down their names as they install, in the order they do.
class Jobs {
 public:
  ~Jobs() { Settle(); }

  JobRunner::Work Installs(std::string name, std::function<void()> then = {}) {
    return [this, name, then](const JobRunner::Ticket& ticket) {
      ticket.Commit([&] {
        const std::lock_guard lock(mutex_);
        installed_.push_back(name);
      });
      if (then) then();
      return Outcome();
    };
  }
  /// Waits until no job is waiting or running, and gives what was installed.
  std::vector<std::string> Settle() {
    while (pending_.InUse()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::lock_guard lock(mutex_);
    return installed_;
  }

  UseCount pending_;
  Relaxed<bool> busy_;
  JobRunner runner{pending_, busy_};

 private:
  std::mutex mutex_;
  std::vector<std::string> installed_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(JobRunner, AJobsFollowUpRunsNextAndLeavesTheUsersLaterJobsQueued) {
  Jobs jobs;
  JobRunner& runner = jobs.runner;
  std::promise<void> go;
  runner.Start(LoadTarget::Export, [held = go.get_future().share()](const JobRunner::Ticket&) {
    held.wait();
    return Outcome();
  });
  // As a load whose zones follow in a load of their own: it cancels the loads before it and starts its own.
  runner.Start(LoadTarget::Sampler, jobs.Installs("read pitches", [&] {
    runner.Cancel(LoadTarget::Sampler);
    runner.Start(LoadTarget::Sampler, jobs.Installs("zones"));
    runner.Start(LoadTarget::SamplerKey, jobs.Installs("its key"), JobOrder::Queues);
  }));
  runner.Start(LoadTarget::Sampler, jobs.Installs("clear keyboard"), JobOrder::Queues);
  runner.Start(LoadTarget::SamplerKey, jobs.Installs("key drop"), JobOrder::Queues);
  go.set_value();
  EXPECT_EQ(jobs.Settle(), (Names{"read pitches", "zones", "its key", "clear keyboard", "key drop"}));

  // The user's own new load still overtakes the one queued before it.
  std::promise<void> again;
  runner.Start(LoadTarget::Export, [held = again.get_future().share()](const JobRunner::Ticket&) {
    held.wait();
    return Outcome();
  });
  runner.Start(LoadTarget::Sampler, jobs.Installs("first file"));
  runner.Start(LoadTarget::Sampler, jobs.Installs("second file"));
  again.set_value();
  EXPECT_EQ(jobs.Settle(), (Names{"read pitches", "zones", "its key", "clear keyboard", "key drop", "second file"}));
}

TEST(JobRunner, AFollowUpGoesStaleWithTheJobThatStartedIt) {
  Jobs jobs;
  JobRunner& runner = jobs.runner;
  std::promise<void> running, cancelled;
  runner.Start(LoadTarget::Sampler, [&, held = cancelled.get_future().share()](const JobRunner::Ticket&) {
    running.set_value();
    // The sound is restored while this job reads: what it starts now has nothing to add.
    held.wait();
    runner.Start(LoadTarget::Sampler, jobs.Installs("zones of the load before the restore"));
    runner.Start(LoadTarget::SampleEdit, jobs.Installs("its edit"), JobOrder::Queues);
    return Outcome();
  });
  running.get_future().wait();
  runner.Cancel(LoadTarget::Sampler);
  runner.Start(LoadTarget::Sampler, jobs.Installs("clear keyboard"), JobOrder::Queues);
  cancelled.set_value();
  EXPECT_EQ(jobs.Settle(), (Names{"clear keyboard"}));
}

// A newer load drops the loads before it and what would follow them, not the jobs that wait their turn; a cancel, as a
// restored sound makes, drops those too. A job given words for it then says that it was dropped, whether it had yet to
// run or its result came too late.
TEST(JobRunner, ANewerLoadDropsOnlyTheLoadsBeforeItAndADroppedJobSaysSo) {
  Jobs jobs;
  JobRunner& runner = jobs.runner;
  const auto told = [&] {
    Names texts;
    for (const FailedLoad& failed : runner.TakeFailures()) texts.push_back(failed.error.message);
    return texts;
  };
  const auto holding = [&](std::promise<void>& go) {
    runner.Start(LoadTarget::Export, [held = go.get_future().share()](const JobRunner::Ticket&) {
      held.wait();
      return Outcome();
    });
  };

  std::promise<void> first;
  holding(first);
  runner.Start(LoadTarget::Sampler, jobs.Installs("load"));
  runner.Start(LoadTarget::Sampler, jobs.Installs("scan"), JobOrder::Follows, "scan dropped");
  runner.Start(LoadTarget::Sampler, jobs.Installs("clear keyboard"), JobOrder::Queues, "clear dropped");
  runner.Start(LoadTarget::Sampler, jobs.Installs("newer load"));
  first.set_value();
  EXPECT_EQ(jobs.Settle(), (Names{"clear keyboard", "newer load"}));
  EXPECT_EQ(told(), (Names{"scan dropped"})) << "an overtaken load is replaced, not lost";

  std::promise<void> second;
  holding(second);
  runner.Start(LoadTarget::Sampler, jobs.Installs("clear again"), JobOrder::Queues, "clear dropped");
  runner.Start(LoadTarget::Sampler, jobs.Installs("load again"));
  runner.Cancel(LoadTarget::Sampler);
  runner.Start(LoadTarget::Sampler, jobs.Installs("after the restore"), JobOrder::Queues, "clear dropped");
  second.set_value();
  EXPECT_EQ(jobs.Settle(), (Names{"clear keyboard", "newer load", "after the restore"}));
  EXPECT_EQ(told(), (Names{"clear dropped"}));

  std::promise<void> decoding, restored;
  runner.Start(
      LoadTarget::SamplerKey,
      [&, held = restored.get_future().share()](const JobRunner::Ticket& ticket) {
        decoding.set_value();
        held.wait();
        return jobs.Installs("key")(ticket);
      },
      JobOrder::Queues, "key dropped");
  decoding.get_future().wait();
  runner.Cancel(LoadTarget::SamplerKey);
  restored.set_value();
  EXPECT_EQ(jobs.Settle(), (Names{"clear keyboard", "newer load", "after the restore"}));
  EXPECT_EQ(told(), (Names{"key dropped"})) << "its result came after the cancel";
}

// A job counts as landed only when what it made is in place: one that finds itself overtaken and gives up has not
// landed, though it reports no failure, whether it looked before it installed or its install was refused; one that
// installed before the newer load came has.
TEST(JobRunner, AJobThatGaveUpOvertakenHasNotLanded) {
  Jobs jobs;
  JobRunner& runner = jobs.runner;
  const auto overtakenWhileRunning = [&](JobRunner::Work then) {
    std::promise<void> running, overtaken;
    const std::uint64_t before = runner.Landed(LoadTarget::Sampler);
    runner.Start(LoadTarget::Sampler,
                 [&, then, held = overtaken.get_future().share()](const JobRunner::Ticket& ticket) {
                   running.set_value();
                   held.wait();
                   return then(ticket);
                 });
    running.get_future().wait();
    runner.Start(LoadTarget::Sampler, [](const JobRunner::Ticket& ticket) {
      return ticket.IsStale() ? Outcome() : Outcome(Error{"newer load failed"});
    });
    overtaken.set_value();
    jobs.Settle();
    runner.TakeFailures();
    return runner.Landed(LoadTarget::Sampler) - before;
  };
  EXPECT_EQ(overtakenWhileRunning([](const JobRunner::Ticket&) { return Outcome(); }), 0u) << "gave up unasked";
  EXPECT_EQ(overtakenWhileRunning(jobs.Installs("refused")), 0u) << "its install refused";
  EXPECT_EQ(jobs.Settle(), Names{});

  std::promise<void> installed, overtaken;
  const std::uint64_t before = runner.Landed(LoadTarget::Sampler);
  runner.Start(LoadTarget::Sampler, [&, held = overtaken.get_future().share()](const JobRunner::Ticket& ticket) {
    const Outcome made = jobs.Installs("in place")(ticket);
    installed.set_value();
    held.wait();
    return made;
  });
  installed.get_future().wait();
  runner.Start(LoadTarget::Sampler, [](const JobRunner::Ticket&) { return Outcome(Error{"newer load failed"}); });
  overtaken.set_value();
  EXPECT_EQ(jobs.Settle(), Names{"in place"});
  EXPECT_EQ(runner.Landed(LoadTarget::Sampler) - before, 1u) << "installed before it was overtaken";
}

// A list of files whose zones are read in a load of their own has landed once they are in, and not before: its landing
// would end what was told of an earlier failure while the zones might still fail. A follow-up of another target
// leaves the job's own landing as it was.
TEST(JobRunner, AJobLandsWithTheFollowUpsOfItsTargetThatItStarted) {
  Jobs jobs;
  JobRunner& runner = jobs.runner;
  const auto landedWhileItsFollowUpRuns = [&](LoadTarget followUpTarget, JobOrder order) {
    std::promise<void> reading, read;
    std::shared_future<void> held = read.get_future().share();
    const std::uint64_t before = runner.Landed(LoadTarget::Sampler);
    runner.Start(LoadTarget::Sampler, [&, followUpTarget, order, held](const JobRunner::Ticket&) {
      runner.Start(
          followUpTarget,
          [&, held](const JobRunner::Ticket& ticket) {
            reading.set_value();
            held.wait();
            return jobs.Installs("zones")(ticket);
          },
          order);
      return Outcome();
    });
    reading.get_future().wait();
    const std::uint64_t whileReading = runner.Landed(LoadTarget::Sampler) - before;
    read.set_value();
    jobs.Settle();
    return std::pair(whileReading, runner.Landed(LoadTarget::Sampler) - before);
  };
  using Counts = std::pair<std::uint64_t, std::uint64_t>;  // while the follow-up reads, and after
  EXPECT_EQ(landedWhileItsFollowUpRuns(LoadTarget::Sampler, JobOrder::Overtakes), Counts(0, 1));
  EXPECT_EQ(landedWhileItsFollowUpRuns(LoadTarget::Sampler, JobOrder::Follows), Counts(0, 1));
  EXPECT_EQ(landedWhileItsFollowUpRuns(LoadTarget::SampleEdit, JobOrder::Queues), Counts(1, 1));
}
