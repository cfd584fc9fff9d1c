#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/xorshift.h"
#include "engine/filters/filter_core.h"

namespace kvnode {
namespace {

// A steady cutoff lets the state-variable rows take a chunk one after the other; a cutoff given sample by sample,
// even one that never moves, has them take each sample in turn. Both must give the same bits, with rows of their
// own signals, a cutoff of each channel, retunings between chunks and a lane that breaks and is cleared.
TEST(FilterRows, ChunkByRowMatchesSampleByRow) {
  struct Case {
    FilterModel model;
    bool slope24;
    float drive;
  };
  const Case cases[] = {{FilterModel::Svf, false, 0},   {FilterModel::Svf, true, 0},    {FilterModel::Svf2x, false, 0},
                        {FilterModel::Smooth, true, 0}, {FilterModel::Morph, false, 0}, {FilterModel::Svf, true, 0.5f}};
  constexpr int kRows = 3, kFactor = 2, kFrames = 64;
  for (const Case& c : cases) {
    FilterShape shape = {.model = c.model, .slope24 = c.slope24, .sampleRate = 96000, .svfMorph = 0.3f};
    for (int lane = 0; lane < kLanes; ++lane) shape.resonance[lane] = lane / 8.0f;
    shape.drive.fill(c.drive);
    FilterCore byChunk, bySample;
    for (FilterCore* core : {&byChunk, &bySample}) {
      core->Prepare(shape.sampleRate, kRows);
      core->Configure(shape);
    }
    Xorshift32 noise{99};
    for (int chunk = 0; chunk < 12; ++chunk) {
      const Float8 left = 300.0f + 100.0f * (chunk / 4) + 50.0f * Float8::LaneIndex();
      const Float8 right = left * 1.5f;
      LaneSignal steady[2], moving[2];
      steady[0].SetSteady(left);
      steady[1].SetSteady(right);
      for (int channel : {0, 1}) std::fill_n(moving[channel].SetMoving(), kFrames, channel ? right : left);

      std::vector<Float8> signals[2][kRows][2];
      for (int row = 0; row < kRows; ++row) {
        for (int channel : {0, 1}) {
          std::vector<Float8> samples(kFrames * kFactor);
          for (Float8& sample : samples)
            for (int lane = 0; lane < kLanes; ++lane) sample[lane] = (row + 1) * noise.NextBipolar();
          if (chunk == 5 && row == 1 && channel == 0) samples[17][3] = INFINITY;
          signals[0][row][channel] = signals[1][row][channel] = samples;
        }
      }
      for (int way : {0, 1}) {
        FilterCoreRun runs[kRows];
        for (int row = 0; row < kRows; ++row)
          runs[row] = {row, signals[way][row][0].data(), signals[way][row][1].data()};
        const LaneSignal* cutoff = way ? moving : steady;
        (way ? bySample : byChunk).Process(runs, {cutoff[0], cutoff[1]}, kFrames, kFactor);
      }
      for (int row = 0; row < kRows; ++row)
        for (int channel : {0, 1})
          for (int i = 0; i < kFrames * kFactor; ++i)
            for (int lane = 0; lane < kLanes; ++lane)
              ASSERT_EQ(std::bit_cast<std::uint32_t>(signals[0][row][channel][i][lane]),
                        std::bit_cast<std::uint32_t>(signals[1][row][channel][i][lane]))
                  << static_cast<int>(c.model) << ' ' << c.slope24 << ' ' << chunk << ' ' << row << ' ' << i;
    }
  }
}

}  // namespace
}  // namespace kvnode
