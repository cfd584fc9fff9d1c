/*
 * Builds wavetables from known signals and measures what their mip levels hold, then follows
 * finished tables through the cells and sources that hand them to an oscillator. Amplitudes are
 * measured by direct correlation, independently of the transform under test. The cell tests cover
 * who frees a replaced table and whether a reader on another thread sees whole ones. The last
 * tests check the built-in waves and the fallback from an oscillator's own table to the library.
 */
#include "model/wavetable/wavetable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

#include "model/wavetable/builtin_wavetables.h"
#include "model/wavetable/frame_spectrum.h"
#include "support/measure.h"

namespace {

// Returns a borrowed view, so the table must outlive it. The guard samples on either side are left
// out.
test::SignalView FrameOf(const Wavetable& table, int level, int frame = 0) {
  const MipLevelView view = table.GetMipLevel(level);
  return {view.Frame(frame), static_cast<size_t>(view.frameSize)};
}

// Correlates the cycle with a complex exponential and doubles the result, so a sine of peak A
// measures A. At harmonic 0 this gives twice the mean.
double HarmonicAmplitude(test::SignalView cycle, int harmonic) {
  std::complex<double> sum;
  for (size_t i = 0; i < cycle.size(); ++i)
    sum += std::polar(1.0, 2 * std::numbers::pi * harmonic * double(i) / double(cycle.size())) * double(cycle[i]);
  return 2 * std::abs(sum) / double(cycle.size());
}

// keepDc is essential: without it a constant has nothing left and every level is silent.
WavetableRef ConstantTable(float value) {
  return std::make_shared<const Wavetable>(test::Signal(kWaveFrameSize, value), WavetableOptions{.keepDc = true});
}

TEST(MipLevels, SizesHarmonicsAndChoice) {
  const int harmonics[] = {1023, 723, 511, 361, 255, 180, 127, 89, 63, 44, 31, 21, 15, 10, 7, 4, 3, 2, 1};
  int samples = 0;
  for (int level = 0; level < kMipLevels; ++level) {
    EXPECT_EQ(MipLevelMaxHarmonic(level), harmonics[level]);
    samples += MipLevelFrameSize(level);
  }
  EXPECT_EQ(samples, 17664);
  // Levels out of range are clamped to the first or last one, for harmonics and frame size alike.
  EXPECT_EQ(MipLevelMaxHarmonic(-1), 1023);
  EXPECT_EQ(MipLevelMaxHarmonic(19), 1);
  EXPECT_EQ(MipLevelFrameSize(40), 256);
  // At 48 kHz, 0.583 of the rate is 27984 Hz, which folds back to 20016 Hz, just above hearing.
  for (float increment = 1e-5f; increment < 0.45f; increment *= 1.01f) {
    const int level = static_cast<int>(MipLevelForIncrement(increment));
    const HarmonicTaper taper = LevelHarmonicTaper(level, kMaxWaveHarmonic);
    // Whatever folds back lands above 20 kHz at a rate of 48 kHz.
    EXPECT_LT(float(taper.last) * increment, 0.583f) << increment;
  }
  // NaN must still give a usable level, as the result is cast to an index.
  EXPECT_EQ(MipLevelForIncrement(NAN), 0);
}

// The one sample beyond two whole frames is ignored. Noise has a mean of its own, so the round
// trip needs keepDc.
TEST(Wavetable, LevelZeroGivesTheFramesBackAndGuardsWrap) {
  const test::Signal frames = test::WhiteNoise(2 * kWaveFrameSize + 1);
  const Wavetable table(frames, {.keepDc = true});
  ASSERT_EQ(table.FrameCount(), 2);
  EXPECT_LT(test::LargestDifference(table.CopyFrames(), test::SignalView(frames).first(2 * kWaveFrameSize)), 1e-5);
  for (int level = 0; level < kMipLevels; ++level) {
    const MipLevelView view = table.GetMipLevel(level);
    for (const float* frame : {view.Frame(0), view.Frame(1)}) {
      // The guards let an interpolating reader step past either end without wrapping its index.
      EXPECT_EQ(frame[-1], frame[view.frameSize - 1]);
      EXPECT_EQ(frame[view.frameSize + 1], frame[1]);
    }
  }
  // One sample short of a frame makes no frame at all, and the level reads as empty.
  EXPECT_TRUE(Wavetable(test::Signal(kWaveFrameSize - 1)).GetMipLevel(0).IsEmpty());
}

// Level 14 ends at harmonic 7 and fades as a raised cosine from 4: weights 1, 0.75, 0.25, 0. Level
// 15 still carries its last harmonic, 4, in full. A limit of 256 is a plain cut at level 1, but at
// level 3 the fade ends there and takes harmonic 256 to 0.
TEST(Wavetable, LevelsTaperTheirHarmonics) {
  test::Signal impulse = test::Impulse(kWaveFrameSize);
  impulse[0] = kWaveFrameSize / 2;  // Every harmonic has amplitude 1.
  const struct {
    int limit, level, harmonic;
    double weight;
  } cases[] = {{1023, 14, 4, 1}, {1023, 14, 5, 0.75}, {1023, 14, 6, 0.25}, {1023, 14, 7, 0}, {1023, 15, 4, 1},
               {1023, 18, 2, 0}, {1023, 3, 0, 0},     {256, 1, 256, 1},    {256, 1, 257, 0}, {256, 3, 256, 0}};
  for (const auto& c : cases) {
    const Wavetable table(impulse, {.harmonicLimit = c.limit});
    EXPECT_NEAR(HarmonicAmplitude(FrameOf(table, c.level), c.harmonic), c.weight, 1e-4) << c.level << " " << c.harmonic;
  }
}

TEST(Wavetable, WithoutItsDcAConstantIsSilentAndTheTopLevelIsOneSine) {
  const Wavetable constant(test::Signal(kWaveFrameSize, 0.5f));
  for (int level = 0; level < kMipLevels; ++level) EXPECT_LT(test::Peak(FrameOf(constant, level)), 1e-6) << level;

  const Wavetable noise(test::WhiteNoise(kWaveFrameSize), {.keepDc = true});
  const test::SignalView top = FrameOf(noise, kMipLevels - 1);
  ASSERT_EQ(top.size(), 256u);
  const double fundamental = HarmonicAmplitude(top, 1);
  EXPECT_GT(fundamental, 0);
  // Measured relative to the fundamental, whose strength in noise is arbitrary. Harmonic 127 is
  // the highest below half of the 256 samples.
  for (int harmonic = 2; harmonic < 128; ++harmonic) EXPECT_LT(HarmonicAmplitude(top, harmonic), 1e-5 * fundamental);
}

TEST(Wavetable, RawLevelKeepsTheDrawingAndBadSamplesAreSilent) {
  test::Signal frames(kWaveFrameSize, 0.5f);
  frames[7] = NAN;
  frames[8] = INFINITY;
  const Wavetable table(frames, {.rawLevel0 = true});
  EXPECT_EQ(FrameOf(table, 0)[0], 0.5f);
  EXPECT_EQ(FrameOf(table, 0)[7], 0);
  // The other levels lose the constant even though level 0 keeps it. The two zeroed samples leave
  // dips of 0.5, worth about 0.001 in each harmonic, so 31 harmonics add up to 0.03 at most.
  EXPECT_LT(test::Peak(FrameOf(table, 10)), 0.05);
}

TEST(FrameTransform, FollowsItsConvention) {
  test::Signal frame = test::Sine(3, kWaveFrameSize, 1, kWaveFrameSize);
  for (float& sample : frame) sample += 0.2f;
  FrameSpectrumBins bins;
  FrameTransform().FrameSpectrum(frame.data(), bins);
  EXPECT_NEAR(bins.im[3], -UnitSineReferenceMagnitude(), 1e-6);
  // The constant term is stored at half the mean: 0.2 gives 0.1.
  EXPECT_NEAR(bins.re[0], 0.1, 1e-6);
}

TEST(WavetableCell, KeepsAReplacedTableWhileItIsHeld) {
  WavetableCell cell, twin;
  WavetableRef first = ConstantTable(1);
  const std::weak_ptr<const Wavetable> watch = first;
  cell.Publish(first);
  // Moving `first` away leaves the cells as sole owners; the weak pointer watches without keeping
  // the table alive.
  twin.Publish(std::move(first));
  WavetableRef held = cell.Get();
  cell.Publish(ConstantTable(2));
  twin.Publish(nullptr);
  held.reset();
  EXPECT_FALSE(watch.expired()) << "the reader's thread freed it";
  // Dropping the last reader's reference must not free the table; that is left to Collect on the
  // publishing side. The twin never collects, so it must already have let go for the table to
  // expire here.
  cell.Collect();
  EXPECT_TRUE(watch.expired());
}

TEST(WavetableCell, ReadersSeeWholeTablesWhileItIsRewritten) {
  WavetableCell cell;
  // Published before the thread starts, since the reader dereferences what Get returns without a
  // null check.
  cell.Publish(ConstantTable(1));
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) ASSERT_NEAR(FrameOf(*cell.Get(), 18)[5], 1, 1e-5);
  });
  for (int i = 0; i < 200; ++i) cell.Publish(ConstantTable(1));
  // The reader loops until this is set, so it has to come before the join.
  done = true;
  reader.join();
}

TEST(BuiltinWaves, EveryNamedWaveSoundsAndTheRestPlayTheSine) {
  WavetableSource& source = BuiltinWavetables::Instance();
  for (int index = -1; index <= kFirstFileWave; ++index) {
    const WavetableRef table = source.Find(index);
    const bool named = (index >= 0 && index <= 23 && index != kEditorLiveWave) || index == kGenesisWave;
    // An index without a wave shares the very table of wave 0, while named waves must have tables
    // of their own.
    EXPECT_EQ(table == source.Find(0), !named || index == 0) << index;
    for (int frame = 0; frame < table->FrameCount(); ++frame) {
      EXPECT_NEAR(test::Peak(FrameOf(*table, 0, frame)), 1, 0.2) << index;
      EXPECT_GT(test::Rms(FrameOf(*table, 0, frame)), 0.15) << index;
    }
  }
  EXPECT_EQ(BuiltinWaveName(70) + BuiltinWaveName(22) + BuiltinWaveName(24), "GenesisEditorLiveSlot 24");
}

TEST(BuiltinWaves, HaveTheirSpectra) {
  const auto harmonic = [](int index, int number, int frame = 0) {
    return HarmonicAmplitude(FrameOf(*BuiltinWavetables::Instance().Find(index), 0, frame), number);
  };
  // Harmonic n of a saw has amplitude 2 / (pi n), so the product is the same for any n. Choosing
  // 1000 also shows that level 0 isn't faded near its top.
  EXPECT_NEAR(harmonic(kSawWave, 1000) * 1000, 2 / std::numbers::pi, 1e-3);
  EXPECT_NEAR(harmonic(3, 2), 0, 1e-5) << "a square has no even harmonics";
  EXPECT_NEAR(harmonic(4, 4), 0, 1e-5) << "a quarter pulse lacks every fourth harmonic";
  EXPECT_GT(harmonic(4, 2), 0.3);
  // Dividing by the fundamental takes the frame's loudness out of the comparison.
  const auto brightness = [&](int frame) {
    return harmonic(kGenesisWave, 43, frame) / harmonic(kGenesisWave, 1, frame);
  };
  EXPECT_GT(brightness(31), 4 * brightness(0)) << "Genesis brightens";
}

TEST(BuiltinWaves, SketchesMatchTheFirstFrames) {
  for (int index = 0; index < kEditorLiveWave; ++index) {
    const test::SignalView frame = FrameOf(*BuiltinWavetables::Instance().Find(index), 0);
    double sum = 0, product = 0, power = 0;
    for (int i = 0; i < kWaveFrameSize; ++i) {
      const double value = BuiltinWaveValue(index, float(i) / kWaveFrameSize);
      sum += value / kWaveFrameSize;
      product += value * frame[i] / kWaveFrameSize;
      power += value * value / kWaveFrameSize;
    }
    // A normalised correlation compares shape and ignores level. The sketch's mean is taken out of
    // its power.
    EXPECT_GT(product / (test::Rms(frame) * std::sqrt(power - sum * sum)), 0.85) << index;
  }
}

// Publishing for oscillator 1 affects that oscillator's live wave alone: a saw still resolves to
// the library, and oscillator 0, with no table of its own, falls back to wave 0.
TEST(OscillatorWavetables, TheOwnTableStandsInForEditorLive) {
  OscillatorWavetables tables;
  const WavetableRef own = ConstantTable(1);
  tables.UserTable(1).Publish(own);
  EXPECT_EQ(tables.ResolveOscillatorTable(1, kEditorLiveWave), own);
  EXPECT_NE(tables.ResolveOscillatorTable(1, kSawWave), own);
  EXPECT_EQ(tables.ResolveOscillatorTable(0, kEditorLiveWave), tables.Library().Find(0));
}

}  // namespace
