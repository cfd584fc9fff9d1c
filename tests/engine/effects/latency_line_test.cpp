#include <gtest/gtest.h>

#include "engine/effects/latency_line.h"
#include "support/measure.h"

namespace {

using namespace kvnode;
using namespace test;

constexpr int kMaxLatency = 100, kChunk = 64;

/// How a chunk of +0 reaches the line: written as any input, or by the calls that may leave it out.
enum class ZeroPath { Feed, FeedZeros, Process, ProcessZeros };

void TakeZeros(LatencyLine& line, ZeroPath path, StereoSpan zeros) {
  switch (path) {
    case ZeroPath::Feed: return line.Feed(zeros);
    case ZeroPath::FeedZeros: return line.FeedZeros(zeros);
    case ZeroPath::Process: return line.Process(zeros, 0);
    case ZeroPath::ProcessZeros: return line.ProcessZeros(zeros, 0);
  }
}

/// Feeds `zeroFrames` of +0 in chunks by `path`, then delays a sine by `latency` and returns it.
Signal FeedThenDelay(const Signal& before, int zeroFrames, ZeroPath path, int latency) {
  LatencyLine line;
  line.Prepare(kRate, kMaxLatency);
  Signal left = before, right = before;
  line.Feed({left.data(), right.data(), static_cast<int>(left.size())});
  for (int done = 0; done < zeroFrames; done += kChunk) {
    Signal zerosLeft(kChunk), zerosRight(kChunk);
    TakeZeros(line, path, {zerosLeft.data(), zerosRight.data(), kChunk});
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
        const auto delayed = [&](ZeroPath path) { return FeedThenDelay(before, zeroFrames, path, latency); };
        const std::string where =
            std::to_string(before.size()) + " " + std::to_string(zeroFrames) + " " + std::to_string(latency);
        EXPECT_EQ(delayed(ZeroPath::FeedZeros), delayed(ZeroPath::Feed)) << where;
        EXPECT_EQ(delayed(ZeroPath::ProcessZeros), delayed(ZeroPath::Process)) << where;
      }
    }
  }
}

// Only a full line of +0 can take more zeros unchanged; any sound, or a length still to fade out, ends that.
TEST(LatencyLine, HoldsOnlyZerosOnceFullOfThem) {
  LatencyLine line;
  line.Prepare(kRate, kMaxLatency);
  Signal left(kChunk), right(kChunk);
  const StereoSpan chunk{left.data(), right.data(), kChunk};
  EXPECT_FALSE(line.HoldsOnlyZeros());
  line.FeedZeros(chunk);
  EXPECT_FALSE(line.HoldsOnlyZeros());
  line.FeedZeros(chunk);
  EXPECT_TRUE(line.HoldsOnlyZeros());
  line.Process(chunk, 37);
  EXPECT_FALSE(line.HoldsOnlyZeros());
  left[3] = 0.5f;
  line.Feed(chunk);
  left[3] = 0;
  line.FeedZeros(chunk);
  EXPECT_FALSE(line.HoldsOnlyZeros());
  line.FeedZeros(chunk);
  EXPECT_TRUE(line.HoldsOnlyZeros());
}

}  // namespace
