/*
 * Puts the filter models through fast cutoff sweeps at full resonance, a drive that sets in under
 * a held level, and samples that are not finite. The sweeps go through RunFilterModel; the other
 * two tests handle a FilterCore directly, with Prepare before Configure and then Process chunk by
 * chunk, which overwrites the input buffers with the output. The eight lanes of a Float8 carry
 * separate signals through the same filter, so one lane can serve as the reference for its
 * neighbours.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core_rig.h"
#include "dsp/fast_math.h"

namespace kvnode {
namespace {

using namespace test;

// The output is limited and made finite in any case, so a runaway shows as a quiet input that reaches the ceiling.
TEST(FilterModels, NoneRunsAwayAtFullResonanceUnderAudioRateSweeps) {
  constexpr int kFrames = 8192;
  const Signal input = WhiteNoise(kFrames, 1e-3);
  // Lane 0 stays at 632 Hz while the others sweep. The exponent swings five octaves either way,
  // from about 19.75 to 20224 Hz, so the clamp just bites at both ends.
  const Float8 sweepHz = {0, 30, 110, 440, 1000, 1900, 3100, 3900};
  // What the models run at when the host has 8, 44.1 and 384 kHz.
  for (const float rate : {8000.0f, 16000.0f, 88200.0f, 384000.0f}) {
    const auto cutoffAt = [&](int frame) {
      return Clamp(632.0f * Exp2(5.0f * SinCycles(sweepHz * (frame / rate))), 20.0f, 20000.0f);
    };
    for (int model = 0; model < kNumFilterModels; ++model) {
      // A model that needs doubling runs at twice the host's rate, so 16 kHz is the lowest it
      // meets.
      if (rate == 8000 && NeedsDoubling(static_cast<FilterModel>(model))) continue;
      for (const bool steepAndDriven : {false, true}) {
        FilterShape shape = {.model = static_cast<FilterModel>(model),
                             .slope24 = steepAndDriven,
                             .sampleRate = rate,
                             .emphasis = steepAndDriven ? 1.0f : 0.0f,
                             .combFeedback = 0.99f,
                             .combCross = 0.95f};
        shape.resonance.fill(1);
        shape.drive.fill(shape.emphasis);
        for (int lane = 0; const Signal& output : RunFilterModel(shape, input, cutoffAt)) {
          EXPECT_LT(test::Peak(output), kFilterCeiling) << model << ' ' << rate << ' ' << steepAndDriven << ' ' << lane;
          // Silence would pass the check above, so the last 1024 frames must still carry sound.
          EXPECT_GT(test::Peak(SignalView(output).last(kFrames / 8)), 0) << model << ' ' << rate << ' ' << lane;
          ++lane;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvnode

namespace kvnode {
namespace {

// A drive that starts under a held tone must take the integrators from where they stand, not from rest.
TEST(FilterModels, DriveThatStartsUnderASoundTakesItOnSmoothly) {
  for (const FilterModel model : {FilterModel::Svf, FilterModel::Svf2x}) {
    FilterShape shape = {.model = model, .sampleRate = 96000};
    FilterCore core;
    core.Prepare(shape.sampleRate, 1);
    core.Configure(shape);
    LaneSignal cutoff;
    cutoff.SetSteady(1000.0f);
    Float8 last = 0.0f, largestStep = 0.0f;
    for (int chunk = 0; chunk < 40; ++chunk) {
      if (chunk == 30) {
        shape.drive.fill(0.075f);
        // Configure comes again without Prepare, so the change of drive meets integrators that
        // thirty chunks of 0.5 have charged.
        core.Configure(shape);
      }
      SourceRun run;
      for (int i = 0; i < kMaxVoiceChunk; ++i) run.left[i] = run.right[i] = 0.5f;
      const FilterCoreRun runs[] = {{0, run.left.data(), run.right.data()}};
      core.Process(runs, {cutoff, cutoff}, kMaxVoiceChunk, 1);
      for (int i = 0; i < kMaxVoiceChunk; ++i) {
        // The value of last carries over from chunk 29, so the first step measured spans the very
        // moment at which the drive sets in.
        if (chunk >= 30) largestStep = Max(largestStep, Abs(run.left[i] - last));
        last = run.left[i];
      }
    }
    EXPECT_LT(largestStep[0], 0.005) << static_cast<int>(model);
  }
}

}  // namespace
}  // namespace kvnode

namespace kvnode {
namespace {

// A lane that a non-finite sample reaches starts again from rest; the other lanes never notice.
TEST(FilterModels, EachClearsTheLaneThatANonFiniteSampleReached) {
  constexpr int kHitAt = 100;
  const struct {
    int lane;
    float value;
  } hits[] = {{3, std::numeric_limits<float>::quiet_NaN()},
              {5, std::numeric_limits<float>::infinity()},
              {6, -std::numeric_limits<float>::infinity()}};
  for (int model = 0; model < kNumFilterModels; ++model) {
    const FilterShape shape = {.model = static_cast<FilterModel>(model), .sampleRate = 96000, .combFeedback = 0.5f};
    const int frames = static_cast<int>(shape.sampleRate) / 2;
    const Signal tone = Sine(440, frames, 0.5, shape.sampleRate);
    FilterCore core;
    core.Prepare(shape.sampleRate, 1);
    core.Configure(shape);
    LaneSignal cutoff;
    cutoff.SetSteady(1000.0f);
    std::array<Signal, kLanes> output;
    output.fill(Signal(frames));
    // The inner loops cover whole chunks, so frames has to be a multiple of kMaxVoiceChunk, or the
    // last chunk would index past the end of tone and output.
    for (int start = 0; start < frames; start += kMaxVoiceChunk) {
      SourceRun run;
      for (int i = 0; i < kMaxVoiceChunk; ++i) run.left[i] = run.right[i] = tone[start + i];
      for (const auto& hit : hits)
        if (start <= kHitAt && kHitAt < start + kMaxVoiceChunk) run.left[kHitAt - start][hit.lane] = hit.value;
      const FilterCoreRun runs[] = {{0, run.left.data(), run.right.data()}};
      core.Process(runs, {cutoff, cutoff}, kMaxVoiceChunk, 1);
      for (int i = 0; i < kMaxVoiceChunk; ++i)
        for (int lane = 0; lane < kLanes; ++lane) output[lane][start + i] = run.left[i][lane];
    }
    for (int lane = 1; lane < kLanes; ++lane) {
      EXPECT_TRUE(AllFinite(output[lane])) << model << ' ' << lane;
      if (std::ranges::none_of(hits, [&](const auto& hit) { return hit.lane == lane; })) {
        // These lanes got the same input as lane 0, so the match has to be exact: any difference
        // is a leak from a lane that was hit.
        EXPECT_EQ(output[lane], output[0]) << model << ' ' << lane;
        continue;
      }
      // A lane that was hit lost its memory and differs from lane 0 for a while. The last 12000 of
      // the 48000 frames are compared, when that has died away.
      const auto settled = [&](int index) { return SignalView(output[index]).last(frames / 4); };
      EXPECT_LT(LargestDifference(settled(lane), settled(0)), 1e-4) << model << ' ' << lane;
    }
  }
}

}  // namespace
}  // namespace kvnode
