#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// A loop as the standalone's runs it, with the clock in steps of 1 ms: input comes at the times given and waits
// until the windows are handled. Gives the times at which they were handled.
std::vector<int> Handled(const std::vector<int>& inputMs, int untilMs) {
  const Clock::time_point start{};
  FramePacer pacer(start);
  std::vector<int> handled;
  size_t next = 0;
  bool waiting = false;
  for (int ms = 0; ms < untilMs; ++ms) {
    const Clock::time_point now = start + std::chrono::milliseconds(ms);
    const bool arrives = next < inputMs.size() && inputMs[next] == ms;
    next += arrives;
    if (arrives && !waiting && pacer.TakesInputAtOnce(now)) pacer.InputCame(now);
    waiting |= arrives;
    if (pacer.IsDue(now, waiting)) {
      handled.push_back(ms);
      waiting = false;
    }
  }
  return handled;
}

TEST(FramePacer, InputAfterARestIsHandledAtOnceAndInputThatKeepsComingAFrameAtATime) {
  // At rest: every 16.7 ms from the start.
  EXPECT_EQ(Handled({}, 60), (std::vector<int>{0, 17, 34, 50}));
  // A click 10 ms after a frame, after a rest, is handled then; the frames go on from there.
  EXPECT_EQ(Handled({27}, 60), (std::vector<int>{0, 17, 27, 44}));
  // A second click soon after it waits for its frame.
  EXPECT_EQ(Handled({27, 30}, 62), (std::vector<int>{0, 17, 27, 44, 61}));
  // A drag: its first step is handled when it comes, and the steps that follow it every 2 ms no more often than a
  // frame's time.
  std::vector<int> drag;
  for (int ms = 21; ms < 120; ms += 2) drag.push_back(ms);
  const std::vector<int> handled = Handled(drag, 120);
  ASSERT_EQ(handled[2], 21);
  for (size_t i = 3; i < handled.size(); ++i) EXPECT_GE(handled[i] - handled[i - 1], 16) << handled[i];
  EXPECT_EQ(handled.size(), 2u + 6u);
}

}  // namespace
}  // namespace app
