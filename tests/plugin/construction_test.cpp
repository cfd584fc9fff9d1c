#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "plugin_rig.h"

namespace test {
namespace {

/// Whether the next draw of the C library's generator is among the first of the sequence from `seed`.
bool DrawsFromSeed(unsigned seed) {
  constexpr int kDrawsLookedAt = 10000;
  const int next = std::rand();
  std::srand(seed);
  for (int draw = 0; draw < kDrawsLookedAt; ++draw) {
    if (std::rand() == next) return true;
  }
  return false;
}

/// Exits with 0 when the first instance seeds the generator and a second one leaves it alone.
[[noreturn]] void ConstructTwice() {
  bool seeded = false;
  {
    PluginRig first;
    seeded = DrawsFromSeed(24301);
  }
  std::srand(7);
  const int expected = std::rand();
  std::srand(7);
  bool leftAlone = false;
  {
    PluginRig second;
    leftAlone = std::rand() == expected;
  }
  std::exit(seeded && leftAlone ? 0 : 1);
}

// In a process of its own, where no instance was made before.
TEST(Construction, TheFirstInstanceOfAProcessSeedsTheCLibraryGeneratorAndLaterOnesDoNot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ConstructTwice(), testing::ExitedWithCode(0), "");
}

TEST(Teardown, WaitsForTheLoadUnderWayBeforeItsPartsEnd) {
  std::atomic<bool> started = false, ended = false;
  {
    PluginRig rig;
    rig.Plug().Sound().Jobs().Start(LoadTarget::Preview, [&](const JobRunner::Ticket&) -> Outcome {
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ended = true;
      return {};
    });
    while (!started) std::this_thread::yield();
  }
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace test
