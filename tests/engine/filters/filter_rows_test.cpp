/*
 * Runs the same noise through two filter cores, one taking 64 frames per call and one taking a
 * single frame per call, and compares their outputs bit for bit. Both get the same shape, cutoffs
 * and input, so only the way the calls are cut can make a difference. The cores keep their state
 * over twelve chunks, so an error in one chunk would carry into the next.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/xorshift.h"
#include "engine/filters/filter_core.h"

namespace kvnode {
namespace {

// A chunk lets the state-variable rows take it one after the other; a chunk of one frame has all rows take each
// sample before the next. Both must give the same bits, with rows of their own signals, a cutoff of each channel that
// stands or moves, retunings and a lane that breaks and is cleared at the end of a chunk.
TEST(FilterRows, RowsOneAfterTheOtherMatchEachSampleInTurn) {
  struct Case {
    FilterModel model;
    bool slope24;
    float drive;
  };
  const Case cases[] = {{FilterModel::Svf, false, 0},   {FilterModel::Svf, true, 0},    {FilterModel::Svf2x, false, 0},
                        {FilterModel::Smooth, true, 0}, {FilterModel::Morph, false, 0}, {FilterModel::Svf, true, 0.5f}};
  constexpr int kRows = 3, kFactor = 2, kFrames = 64;
  for (const Case& c : cases) {
    for (const bool moving : {false, true}) {
      FilterShape shape = {.model = c.model, .slope24 = c.slope24, .sampleRate = 96000, .svfMorph = 0.3f};
      for (int lane = 0; lane < kLanes; ++lane) shape.resonance[lane] = lane / 8.0f;
      shape.drive.fill(c.drive);
      FilterCore byChunk, byFrame;
      for (FilterCore* core : {&byChunk, &byFrame}) {
        core->Prepare(shape.sampleRate, kRows);
        core->Configure(shape);
      }
      Xorshift32 noise{99};
      for (int chunk = 0; chunk < 12; ++chunk) {
        // The base steps up by 100 Hz at chunks 4 and 8, as `chunk / 4` is a whole division.
        // Without the sweep, lane 3 of channel 1 in chunk 5 gets (300 + 100 + 150) * 1.5 = 825 Hz.
        // The sine counts frames across chunks, so a moving cutoff runs on without a jump of its
        // own.
        const auto cutoffAt = [&](int channel, int frame) {
          const float sweep = moving ? std::sin(0.05f * (chunk * kFrames + frame)) : 0;
          return (300.0f + 100.0f * (chunk / 4) + 50.0f * Float8::LaneIndex()) * (1.0f + 0.5f * channel) *
                 (1.0f + 0.3f * sweep);
        };
        LaneSignal whole[2];
        for (int channel : {0, 1}) {
          if (moving) {
            Float8* hz = whole[channel].SetMoving();
            for (int frame = 0; frame < kFrames; ++frame) hz[frame] = cutoffAt(channel, frame);
          } else {
            whole[channel].SetSteady(cutoffAt(channel, 0));
          }
        }
        std::vector<Float8> signals[2][kRows][2];
        for (int row = 0; row < kRows; ++row) {
          for (int channel : {0, 1}) {
            std::vector<Float8> samples(kFrames * kFactor);
            for (Float8& sample : samples)
              for (int lane = 0; lane < kLanes; ++lane) sample[lane] = (row + 1) * noise.NextBipolar();
            // The last sample of the chunk ends a call in both ways, so both cores meet the break
            // at the same boundary. Any earlier, the core run by frames could clear the lane
            // sooner than the other.
            if (chunk == 5 && row == 1 && channel == 0) samples.back()[3] = INFINITY;
            signals[0][row][channel] = signals[1][row][channel] = samples;
          }
        }
        // Output replaces input in these buffers, so each way needs its own copy. Frame 10 starts
        // at sample 20.
        const auto runsAt = [&](int way, int frame) {
          std::array<FilterCoreRun, kRows> runs;
          for (int row = 0; row < kRows; ++row)
            runs[row] = {row, signals[way][row][0].data() + frame * kFactor,
                         signals[way][row][1].data() + frame * kFactor};
          return runs;
        };
        byChunk.Process(runsAt(0, 0), {whole[0], whole[1]}, kFrames, kFactor);
        for (int frame = 0; frame < kFrames; ++frame) {
          LaneSignal one[2];
          for (int channel : {0, 1}) {
            if (moving)
              one[channel].SetMoving()[0] = cutoffAt(channel, frame);
            else
              one[channel].SetSteady(cutoffAt(channel, frame));
          }
          byFrame.Process(runsAt(1, frame), {one[0], one[1]}, 1, kFactor);
        }
        // The lane that broke was cleared and sounds again.
        if (chunk == 7) {
          // Sample 64 is half-way through the chunk. A NaN left in the lane fails too, since it
          // compares false.
          EXPECT_GT(std::abs(signals[0][1][0][kFrames][3]), 0.0f) << static_cast<int>(c.model);
        }
        // Bits tell +0 from -0 and let identical NaNs match.
        for (int row = 0; row < kRows; ++row)
          for (int channel : {0, 1})
            for (int i = 0; i < kFrames * kFactor; ++i)
              for (int lane = 0; lane < kLanes; ++lane)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(signals[0][row][channel][i][lane]),
                          std::bit_cast<std::uint32_t>(signals[1][row][channel][i][lane]))
                    << static_cast<int>(c.model) << ' ' << c.slope24 << ' ' << moving << ' ' << chunk << ' ' << row
                    << ' ' << i;
      }
    }
  }
}

}  // namespace
}  // namespace kvnode
