/*
 * Feeds one infinite sample to an oversampling waveshaper and checks that the damage stays within
 * its lane and its chunk.
 */
#include "engine/voice/oscillator/waveshaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kvnode {
namespace {

TEST(Waveshaper, AnOverflowSilencesOneLaneForOneChunkOnly) {
  OscillatorRates rates;
  rates.Prepare(48000);
  Waveshaper shaper;
  shaper.SetOversampling(4);
  shaper.Update(static_cast<int>(ShaperType::Clip), 0.5f, 1, true);
  LaneSignal noModulation;
  noModulation.SetSteady(0.0f);

  SourceRun run;
  // Shaping overwrites the run in place, so both channels are filled afresh for each chunk.
  const auto render = [&](float spikeInLaneZero) {
    run.left.fill(0.25f);
    run.right.fill(0.25f);
    run.left[3][0] += spikeInLaneZero;
    shaper.BeginChunk(rates, kMaxVoiceChunk, true);
    shaper.Process(FrameSpan::Whole(kMaxVoiceChunk), noModulation, run);
  };

  // The spike sits at frame 3, yet the frames before it must be 0 as well.
  render(std::numeric_limits<float>::infinity());
  for (int frame = 0; frame < kMaxVoiceChunk; ++frame) ASSERT_EQ(run.left[frame][0], 0) << frame;
  EXPECT_GT(run.left[kMaxVoiceChunk - 1][1], 0.2f);

  // The same shaper goes on, so an infinity left in its state would show here.
  render(0);
  EXPECT_NEAR(run.left[kMaxVoiceChunk - 1][0], run.left[kMaxVoiceChunk - 1][1], 0.01f);
}

}  // namespace
}  // namespace kvnode
