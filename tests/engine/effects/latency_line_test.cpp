#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/effects/latency_line.h"
#include "support/measure.h"

namespace {

using namespace kvnode;
using namespace test;

constexpr int kMaxLatency = 100, kChunk = 64;

/// How a chunk of +0 reaches the line: written as any input, or by the calls that may leave it out.
enum class ZeroPath { Feed, FeedZeros, Process, ProcessZeros };

/// The paths that delay take the zeros by `latency`; the output of every path is kept, as the line's user hears it.
void TakeZeros(LatencyLine& line, ZeroPath path, StereoSpan zeros, int latency) {
  switch (path) {
    case ZeroPath::Feed: return line.Feed(zeros);
    case ZeroPath::FeedZeros: return line.FeedZeros(zeros);
    case ZeroPath::Process: return line.Process(zeros, latency);
    case ZeroPath::ProcessZeros: return line.ProcessZeros(zeros, latency);
  }
}

/// Feeds `zeroFrames` of +0 in chunks by `path`, the first half undelayed and the rest by `zeroLatency`, then delays a
/// sine by `latency` and returns what came out of both.
Signal FeedThenDelay(const Signal& before, int zeroFrames, ZeroPath path, int zeroLatency, int latency) {
  LatencyLine line;
  line.Prepare(kRate, kMaxLatency);
  Signal left = before, right = before;
  line.Feed({left.data(), right.data(), static_cast<int>(left.size())});
  Signal out;
  for (int done = 0; done < zeroFrames; done += kChunk) {
    Signal zerosLeft(kChunk), zerosRight(kChunk);
    TakeZeros(line, path, {zerosLeft.data(), zerosRight.data(), kChunk}, 2 * done < zeroFrames ? 0 : zeroLatency);
    out.insert(out.end(), zerosLeft.begin(), zerosLeft.end());
    out.insert(out.end(), zerosRight.begin(), zerosRight.end());
  }
  Signal sine = Sine(500, 2048, 0.5), sineRight = sine;
  for (int start = 0; start < std::ssize(sine); start += kChunk)
    line.Process({sine.data() + start, sineRight.data() + start, kChunk}, latency);
  out.insert(out.end(), sine.begin(), sine.end());
  return out;
}

// A line that leaves out zeros reads as one that wrote them: after a reset, after sound, in a run shorter and longer
// than the line reaches, while it fades to a new length, and while it delays the zeros themselves by a length it
// holds or takes on the way. Bits are compared, so that -0 for +0 counts as a difference.
TEST(LatencyLine, ZerosLeftOutReadAsZerosWritten) {
  const Signal sound = Sine(300, 150, 0.7);
  const auto bits = [](const Signal& signal) {
    std::vector<std::uint32_t> out(signal.size());
    std::memcpy(out.data(), signal.data(), signal.size() * sizeof(float));
    return out;
  };
  for (const auto& before : {Signal{}, sound}) {
    for (const int zeroFrames : {0, kChunk, 2 * kChunk, 10 * kChunk}) {
      for (const int zeroLatency : {0, 37, kMaxLatency}) {
        for (const int latency : {0, 37, kMaxLatency}) {
          const auto delayed = [&](ZeroPath path) {
            return bits(FeedThenDelay(before, zeroFrames, path, zeroLatency, latency));
          };
          const std::string where = std::to_string(before.size()) + " " + std::to_string(zeroFrames) + " " +
                                    std::to_string(zeroLatency) + " " + std::to_string(latency);
          if (zeroLatency == 0) {
            EXPECT_EQ(delayed(ZeroPath::FeedZeros), delayed(ZeroPath::Feed)) << where;
          }
          EXPECT_EQ(delayed(ZeroPath::ProcessZeros), delayed(ZeroPath::Process)) << where;
        }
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

  // A line that delays rests on zeros at its own length alone, once its fade has ended and any sound has left it.
  for (int i = 0; i < 5; ++i) line.ProcessZeros(chunk, 37);
  EXPECT_TRUE(line.RestsOnZeros(37));
  EXPECT_FALSE(line.RestsOnZeros(0));
  left[3] = 0.5f;
  line.Process(chunk, 37);
  left[3] = 0;
  line.ProcessZeros(chunk, 37);
  EXPECT_FALSE(line.RestsOnZeros(37));
  line.ProcessZeros(chunk, 37);
  EXPECT_TRUE(line.RestsOnZeros(37));
}

}  // namespace
