/*
 * Splits sines through DistCrossover and measures what lands in each band. Split sends the chunks
 * in order through one crossover, gathers the three bands and their sum, and drops the settling
 * part. The tests then read amplitudes at the input's own pitch.
 */
#include <gtest/gtest.h>

#include "engine/effects/dist_crossover.h"
#include "support/measure.h"

namespace {

using namespace kvnode;
using namespace test;

struct Bands {
  Signal low, mid, high, sum;
  Signal Above() const {
    Signal above(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i) above[i] = mid[i] + high[i];
    return above;
  }
};

/// A sine split at the given corners, once the filters have settled.
Bands Split(double rate, float lowHz, float highHz, double hz) {
  DistCrossover crossover;
  crossover.Prepare(rate);
  Signal input = Sine(hz, static_cast<int>(rate / 2), 1, rate), right = input;
  Bands out{Signal(input.size()), Signal(input.size()), Signal(input.size()), Signal(input.size())};
  for (int offset = 0; offset < std::ssize(input); offset += kFxChunkSize) {
    const int frames = std::min<int>(kFxChunkSize, std::ssize(input) - offset);
    BandChunks bands(frames);
    crossover.Split(lowHz, highHz, {input.data() + offset, right.data() + offset, frames}, bands);
    Signal* const outputs[] = {&out.low, &out.mid, &out.high};
    for (int band = 0; band < kNumCrossoverBands; ++band)
      std::copy_n(bands[band].left, frames, outputs[band]->begin() + offset);
    bands.SumInto({out.sum.data() + offset, out.sum.data() + offset, frames});
  }
  // Half a second goes in and the first half of it is dropped, so measuring starts 0.25 s after
  // the onset.
  for (Signal* band : {&out.low, &out.mid, &out.high, &out.sum})
    band->erase(band->begin(), band->begin() + band->size() / 2);
  return out;
}

TEST(Crossover, BandsAddUpToTheInputAtEveryPitchAndRate) {
  for (double rate : {8000, 48000, 192000}) {
    for (double hz : {30, 250, 1000, 3000, 3800, 12000, 40000}) {
      // Leaves out pitches near or above half the rate: at 8000 Hz the limit is 3840, so 3800 is
      // measured and 12000 is not.
      if (hz > 0.48 * rate) continue;
      const Bands bands = Split(rate, 250, 3000, hz);
      EXPECT_NEAR(Db(Amplitude(bands.sum, hz, rate)), 0, 0.01) << hz << " Hz at " << rate;
    }
  }
}

TEST(Crossover, CornersSitWhereTheyAreHeld) {
  // At a corner the bands on either side are equal, each half the input.
  const struct {
    float lowHz, highHz;
    // The corners held can differ from those asked for: 30 Hz is raised to 40, and a high corner
    // of 900 under a low one of 1000 moves up to 1050.
    double lowCornerHz, highCornerHz;
  } cases[] = {{250, 3000, 250, 3000},  {30, 3000, 40, 3000}, {1600, 3000, 1500, 3000},
               {1000, 900, 1000, 1050}, {100, 120, 100, 200}, {250, 20000, 250, 16000}};
  for (const auto& c : cases) {
    const Bands atLow = Split(48000, c.lowHz, c.highHz, c.lowCornerHz);
    EXPECT_NEAR(Amplitude(atLow.low, c.lowCornerHz, 48000), 0.5, 0.003) << c.lowHz << " / " << c.highHz;
    EXPECT_NEAR(Amplitude(atLow.Above(), c.lowCornerHz, 48000), 0.5, 0.003) << c.lowHz << " / " << c.highHz;
    const Bands atHigh = Split(48000, c.lowHz, c.highHz, c.highCornerHz);
    // Compared as a ratio, since with corners as close as 1000 and 1050 Hz the low band still
    // holds part of the signal and neither side reaches half.
    EXPECT_NEAR(Amplitude(atHigh.mid, c.highCornerHz, 48000) / Amplitude(atHigh.high, c.highCornerHz, 48000), 1, 0.005)
        << c.lowHz << " / " << c.highHz;
  }
}

}  // namespace
