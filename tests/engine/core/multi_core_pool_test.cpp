#include "engine/core/multi_core_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace kvnode {
namespace {

TEST(MultiCorePool, HelpersLiveAsLongAsAnEngineDoes) {
  MultiCorePool::SetWorkerCount(20);
  EXPECT_EQ(MultiCorePool::HelperThreadCount(), 15);
  EXPECT_EQ(MultiCorePool::RunningHelpers(), 0);
  MultiCorePool::SetWorkerCount(3);

  std::optional<MultiCorePool::Registration> first(std::in_place), second(std::in_place);
  first.reset();
  EXPECT_EQ(MultiCorePool::RunningHelpers(), 3);

  // Each item waits for the other, so this returns only if a helper takes one.
  std::atomic<int> arrived = 0;
  MultiCorePool::ParallelForAll(2, [&](int) {
    for (++arrived; arrived < 2;) std::this_thread::yield();
  });

  second.reset();
  EXPECT_EQ(MultiCorePool::RunningHelpers(), 0);
  MultiCorePool::SetWorkerCount(0);
}

// Jobs of changing size follow each other in the same slots, so a helper that looks at one late meets a later job.
TEST(MultiCorePool, EveryItemRunsOnceForSeveralCallersWhileThePoolRestarts) {
  constexpr int kRounds = 2000, kMostItems = 13;
  const MultiCorePool::Registration registration;
  std::vector<std::jthread> callers;
  for (int caller = 0; caller < 3; ++caller) {
    callers.emplace_back([caller] {
      for (int round = 1; round <= kRounds; ++round) {
        const int items = 1 + (round * (caller + 1)) % kMostItems;
        std::array<std::atomic<int>, kMostItems> runs{};
        MultiCorePool::ParallelForAll(items, [&](int item) { ++runs[item]; });
        for (int item = 0; item < kMostItems; ++item) ASSERT_EQ(runs[item], item < items ? 1 : 0) << round;
      }
    });
    MultiCorePool::SetWorkerCount(caller + 2);
  }
  callers.clear();
  MultiCorePool::SetWorkerCount(0);
}

// A helper that loses its core inside an item holds up that item alone: the caller takes every item not yet begun.
TEST(MultiCorePool, AHelperHeldInsideAnItemHoldsUpNoOtherItem) {
  constexpr int kItems = 64;
  MultiCorePool::SetWorkerCount(1);
  const MultiCorePool::Registration registration;
  const std::thread::id caller = std::this_thread::get_id();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  const auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  std::atomic<int> held = -1, finished = 0;
  std::atomic<bool> release = false, othersDoneWhileHeld = false;
  std::array<std::atomic<int>, kItems> runs{};
  std::jthread releaser([&] {
    while (!(held >= 0 && finished == kItems - 1) && !late()) std::this_thread::yield();
    othersDoneWhileHeld = held >= 0 && finished == kItems - 1;
    release = true;
  });
  MultiCorePool::ParallelForAll(kItems, [&](int item) {
    if (std::this_thread::get_id() != caller) {
      int none = -1;
      if (held.compare_exchange_strong(none, item))
        while (!release) std::this_thread::yield();
    } else {
      // The helper is given its chance to begin one item before the caller takes the rest.
      while (held < 0 && !late()) std::this_thread::yield();
    }
    ++runs[item];
    ++finished;
  });
  EXPECT_GE(held, 0) << "the helper never took an item";
  EXPECT_TRUE(othersDoneWhileHeld);
  for (int item = 0; item < kItems; ++item) EXPECT_EQ(runs[item], 1) << item;
  MultiCorePool::SetWorkerCount(0);
}

// The caller leaves a helper that it cannot wait for inside its item; the item ends later and frees the slot then.
TEST(MultiCorePool, TheCallerGoesOnWithoutAHelperThatIsHeldInsideAnItem) {
  using namespace std::chrono_literals;
  constexpr int kItems = 8;
  MultiCorePool::SetWorkerCount(1);
  const MultiCorePool::Registration registration;
  const std::thread::id caller = std::this_thread::get_id();
  struct Held {
    std::thread::id caller;
    std::atomic<int> held = -1, ended = 0;
    std::atomic<bool> release = false;
    std::atomic<std::chrono::steady_clock::time_point> callerRan{};
    std::array<std::atomic<int>, kItems> runs{};
  } job{.caller = caller};
  const auto run = [](void* context, int item) {
    auto& state = *static_cast<Held*>(context);
    if (std::this_thread::get_id() != state.caller) {
      int none = -1;
      if (state.held.compare_exchange_strong(none, item))
        while (!state.release) std::this_thread::yield();
    } else {
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (state.held < 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      state.callerRan = std::chrono::steady_clock::now();
    }
    ++state.runs[item];
    ++state.ended;
  };

  const auto begun = std::chrono::steady_clock::now();
  const int running = MultiCorePool::ParallelFor(kItems, run, &job, 50us);
  const auto waited = std::chrono::steady_clock::now() - begun;
  ASSERT_GE(job.held, 0) << "the helper never took an item";
  EXPECT_EQ(running, 1);
  EXPECT_EQ(job.ended, kItems - 1);
  // The caller's own item waited for the helper to begin, and the caller then spins for twice what its own items took;
  // what matters is that it did not wait for the held item to end, which it would never have done. A busy machine may
  // hold the caller up for a second or more at any point; a pause after its first item, before the others end, counts
  // three times.
  const auto callerItems = job.callerRan.load() - begun;
  EXPECT_LT(waited, 3 * callerItems + 5s);

  // Every other slot serves other jobs meanwhile.
  for (int round = 0; round < 40; ++round) {
    std::atomic<int> ran = 0;
    MultiCorePool::ParallelForAll(3, [&](int) { ++ran; });
    ASSERT_EQ(ran, 3);
  }
  job.release = true;
  while (job.ended < kItems) std::this_thread::yield();
  for (int item = 0; item < kItems; ++item) EXPECT_EQ(job.runs[item], 1) << item;
  MultiCorePool::SetWorkerCount(0);
}

// A render that the host waits for waits for the held item as well, however long the helper takes.
TEST(MultiCorePool, UntilDoneWaitsForAHelperThatIsHeldInsideAnItem) {
  using namespace std::chrono_literals;
  constexpr int kItems = 4;
  static constexpr auto kHold = 30ms;
  MultiCorePool::SetWorkerCount(1);
  const MultiCorePool::Registration registration;
  struct Held {
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> held = false;
    std::atomic<int> ended = 0;
  } job;
  const auto run = [](void* context, int) {
    auto& state = *static_cast<Held*>(context);
    bool none = false;
    if (std::this_thread::get_id() != state.caller) {
      if (state.held.compare_exchange_strong(none, true)) std::this_thread::sleep_for(kHold);
    } else {
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (!state.held && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ++state.ended;
  };

  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(MultiCorePool::ParallelFor(kItems, run, &job, MultiCorePool::kUntilDone), 0);
  ASSERT_TRUE(job.held) << "the helper never took an item";
  EXPECT_GE(std::chrono::steady_clock::now() - begun, kHold);
  EXPECT_EQ(job.ended, kItems);
  MultiCorePool::SetWorkerCount(0);
}

}  // namespace
}  // namespace kvnode
