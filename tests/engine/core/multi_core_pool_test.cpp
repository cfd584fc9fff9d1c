#include "engine/core/multi_core_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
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

TEST(MultiCorePool, EveryItemRunsOnceForSeveralCallersWhileThePoolRestarts) {
  constexpr int kRounds = 2000, kItems = 7;
  const MultiCorePool::Registration registration;
  std::vector<std::jthread> callers;
  for (int caller = 0; caller < 3; ++caller) {
    callers.emplace_back([] {
      std::array<int, kItems> runs{};
      for (int round = 1; round <= kRounds; ++round) {
        MultiCorePool::ParallelFor(kItems, [&](int item) { ++runs[item]; });
        for (const int count : runs) ASSERT_EQ(count, round);
      }
    });
    MultiCorePool::SetWorkerCount(caller + 2);
  }
  callers.clear();
  MultiCorePool::SetWorkerCount(0);
}

}  // namespace
}  // namespace kvnode
