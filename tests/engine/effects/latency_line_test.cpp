#include <gtest/gtest.h>

#include "engine/effects/latency_line.h"
#include "support/measure.h"

namespace {

using namespace kvnode;
using namespace test;

constexpr int kMaxLatency = 100, kChunk = 64;

/// Feeds `zeroFrames` of +0 in chunks, by FeedZeros or by Feed, then delays a sine by `latency` and returns it.
Signal FeedThenDelay(const Signal& before, int zeroFrames, bool asZeros, int latency) {
  LatencyLine line;
  line.Prepare(kRate, kMaxLatency);
  Signal left = before, right = before;
  line.Feed({left.data(), right.data(), static_cast<int>(left.size())});
  for (int done = 0; done < zeroFrames; done += kChunk) {
    Signal zerosLeft(kChunk), zerosRight(kChunk);
    const StereoSpan zeros{zerosLeft.data(), zerosRight.data(), kChunk};
    asZeros ? line.FeedZeros(zeros) : line.Feed(zeros);
  }
  Signal out = Sine(500, 2048, 0.5), outRight = out;
  for (int start = 0; start < std::ssize(out); start += kChunk)
    line.Process({out.data() + start, outRight.data() + start, kChunk}, latency);
  return out;
}

// A line that leaves out zeros reads as one that wrote them: after a reset, after sound, in a run shorter and longer
// than the line reaches, and while it fades to a new length.
TEST(LatencyLine, ZerosLeftOutReadAsZerosWritten) {
  const Signal sound = Sine(300, 150, 0.7);
  for (const auto& before : {Signal{}, sound}) {
    for (const int zeroFrames : {0, kChunk, 2 * kChunk, 10 * kChunk}) {
      for (const int latency : {0, 37, kMaxLatency}) {
        EXPECT_EQ(FeedThenDelay(before, zeroFrames, true, latency), FeedThenDelay(before, zeroFrames, false, latency))
            << before.size() << " " << zeroFrames << " " << latency;
      }
    }
  }
}

}  // namespace
