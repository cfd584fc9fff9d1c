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
  MultiCorePool::ParallelFor(2, [&](int) {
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
        MultiCorePool::ParallelFor(items, [&](int item) { ++runs[item]; });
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
  MultiCorePool::ParallelFor(kItems, [&](int item) {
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

}  // namespace
}  // namespace kvnode
