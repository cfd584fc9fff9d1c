/*
 * Moves a transport position on by a number of frames and compares the quarter-note position, the
 * sample position and the start of the current bar with worked values. Running builds the usual
 * starting point, a few cases change one field of it, and After is called once per case at 48 kHz.
 */
#include <gtest/gtest.h>

#include "model/time_info.h"

namespace {

struct LaterCase {
  const char* what;
  TimeInfo now;
  int frames;
  double ppqPos, samplePos, lastBar;
};

TimeInfo Running(double ppqPos, double lastBar, int numerator = 4, int denominator = 4) {
  return {.tempo = 120,
          .samplePos = 1000,
          .ppqPos = ppqPos,
          .lastBar = lastBar,
          .numerator = numerator,
          .denominator = denominator,
          .running = true};
}

// At 120 beats a minute and 48 kHz, 64 frames are 64 x 120 / 2,880,000 quarter notes.
TEST(TimeInfo, MovesOnWithTheFramesOnlyWhileRunning) {
  TimeInfo stopped = Running(10, 8);
  stopped.running = false;
  TimeInfo slow = Running(10, 8);
  slow.tempo = 1;
  // A negative bar start or sample position stands for one that is not known, and has to stay -1
  // instead of being counted up.
  TimeInfo noPlace = Running(10, -1);
  noPlace.samplePos = -1;
  // Bars are numerator x 4 / denominator quarter notes long: 48 frames add 0.002, taking 11.999
  // past the bar line at 8 + 4 = 12. A numerator of 0 counts as 4/4.
  const LaterCase cases[] = {
      {"running", Running(10, 8), 64, 10 + 64 * 120.0 / 2880000, 1064, 8},
      {"stopped", stopped, 64, 10, 1000, 8},
      {"no tempo", slow, 64, 10, 1000, 8},
      {"in a count-in", Running(-2, 8), 64, -2, 1000, 8},
      {"without sample or bar", noPlace, 64, 10 + 64 * 120.0 / 2880000, -1, -1},
      {"into the next bar", Running(11.999, 8), 48, 12.001, 1048, 12},
      {"two bars on", Running(11.999, 8), 48000 * 2 + 48, 16.001, 97048, 16},
      {"a bar of three", Running(10.9, 8, 3, 4), 480, 10.92, 1480, 8},
      {"past a bar of three", Running(10.99, 8, 3, 4), 480, 11.01, 1480, 11},
      {"no time signature", Running(11.999, 8, 0, 4), 48, 12.001, 1048, 12},
      // 0.7 + 0.1 falls a hair short of the bar line at 0.8, which it is meant to reach.
      {"onto a bar line", Running(0.7, 0, 1, 5), 2400, 0.8, 3400, 0.8},
  };
  for (const LaterCase& test : cases) {
    const TimeInfo later = test.now.After(test.frames, 48000);
    EXPECT_NEAR(later.ppqPos, test.ppqPos, 1e-12) << test.what;
    EXPECT_EQ(later.samplePos, test.samplePos) << test.what;
    EXPECT_NEAR(later.lastBar, test.lastBar, 1e-12) << test.what;
    EXPECT_EQ(later.tempo, test.now.tempo) << test.what;
  }
}

}  // namespace
