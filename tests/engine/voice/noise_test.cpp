/*
 * Renders the voice's noise source through a VoiceRig and checks what reaches its two channels:
 * the spectrum of the generated colours, their bounds at unusual sample rates, the gain settings,
 * and the playback of a noise sample. The generated types are judged by spectral density and
 * level, since their output is random. Sample playback is judged with ramps, whose values give
 * away the position being read, and with sines, whose frequency gives away the reading speed.
 * Settings changed between two renders act on the note already sounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "voice_rig.h"

namespace test {
namespace {

using namespace kvnode;

// Starts at 1, and the values are assigned to `sampleMode` as they are, so their order matters.
enum PlayMode { kLoop = 1, kOneShot, kReverse, kLoopReverse, kPingPong };

Signal Noise(int type, double seconds, double rate = kRate, float color = 0) {
  VoiceRig rig(rate);
  rig.params.osc[0].on = false;
  rig.params.noise = {.type = type, .level = 1, .color = color, .toFilter = {}};
  rig.Voice().NoteOn(60, 1);
  return rig.Render(seconds)[kNoiseLeft];
}

/// The mean power a bin between two frequencies, in dB.
double DensityDb(const Signal& signal, double lowHz, double highHz, double rate = kRate) {
  // Bins run from 0 Hz up to and including half the rate, hence one fewer interval than bins.
  // Dividing the mean square by the bin width makes signals of different length and rate
  // comparable.
  const std::vector<double> bins = Spectrum(signal);
  const double binHz = rate / 2 / static_cast<double>(bins.size() - 1);
  const auto first = bins.begin() + std::lround(lowHz / binHz), last = bins.begin() + std::lround(highHz / binHz);
  return 10 * std::log10(std::inner_product(first, last, first, 0.0) / static_cast<double>(last - first) / binHz);
}

// Climbs from 0 to just below 1, so a value read back is the position as a fraction of the sample.
Signal Ramp(int frames) {
  Signal ramp(frames);
  for (int i = 0; i < frames; ++i) ramp[i] = static_cast<float>(i) / static_cast<float>(frames);
  return ramp;
}

TEST(Noise, ColoursHaveTheirSlopesAndTheSameDensityAtAnyRate) {
  const double dbPerOctave[] = {0, -3, -6, 3, 6};
  for (int type = 0; type < 5; ++type) {
    const Signal noise = Noise(type, 1.5);
    // The two bands lie two octaves apart, so half their difference is the slope per octave.
    EXPECT_NEAR((DensityDb(noise, 2000, 4000) - DensityDb(noise, 500, 1000)) / 2, dbPerOctave[type], 0.9) << type;
    EXPECT_NEAR(DensityDb(Noise(type, 1.5, 96000), 1000, 4000, 96000), DensityDb(noise, 1000, 4000), 1.5) << type;
  }
  EXPECT_LT(CentroidHz(Noise(0, 0.2, kRate, 1)), 0.2 * CentroidHz(Noise(0, 0.2)));
  // The slowest of the pink rows holds its value for 128 samples or more: the slope reaches down to 200 Hz.
  const Signal pink = Noise(1, 8);
  EXPECT_NEAR((DensityDb(pink, 800, 1600) - DensityDb(pink, 200, 400)) / 2, -3, 0.5);
  // A row for every octave, the one renewed every second sample included: the slope holds up to a quarter of the rate.
  EXPECT_NEAR((DensityDb(pink, 6400, 12800) - DensityDb(pink, 1600, 3200)) / 2, -3, 0.6);
}

TEST(Noise, EveryTypeSoundsAndStaysBoundedAtExtremeRates) {
  for (int type = 0; type < kNoiseTypeSample; ++type) {
    EXPECT_GT(Rms(Noise(type, 2)), 0.01) << type;
    for (double rate : {1234.5, 3000.0, 7000.0, 8000.0, 384000.0}) {
      // The duration shrinks as the rate grows, so that each rate renders about 20000 frames.
      const Signal noise = Noise(type, 20000 / rate, rate);
      EXPECT_TRUE(AllFinite(noise) && Peak(noise) < 30) << type << ' ' << rate;
    }
  }
}

TEST(Noise, LevelPanVelocityAndWidthSetTheTwoChannels) {
  VoiceRig rig;
  rig.ShowGain();
  rig.params.noise.level = 0.5f;
  rig.params.noise.pan = -1;
  rig.params.voice.velSens = -1;
  rig.Voice().NoteOn(60, 0.2f);
  // Half level counts as 0.25, and velocity 0.2 at a sensitivity of -1 leaves 0.8; with the factor
  // for hard left that makes about 0.283.
  const double left = 0.25 * 0.8 * std::sqrt(2);
  EXPECT_NEAR(rig.Gain(0.01).back(), left, 1e-4);
  EXPECT_EQ(rig.Gain(0.01, kNoiseRight).back(), 0);
  rig.params.voice.stereoUnison = 0;
  EXPECT_NEAR(rig.Gain(0.1, kNoiseRight).back(), left / 2, 1e-4);
}

TEST(NoiseSample, PlayModesTakeTheirWayThroughTheRegion) {
  // A ramp of one second shows the position; the region lasts 0.4 s.
  const struct {
    PlayMode mode;
    float early, late;
  } cases[] = {{kLoop, 0.3f, 0.3f},
               {kOneShot, 0.3f, 0},
               {kReverse, 0.5f, 0},
               {kLoopReverse, 0.5f, 0.5f},
               {kPingPong, 0.3f, 0.5f}};
  for (const auto& c : cases) {
    VoiceRig rig;
    rig.PlaySample(Ramp(48000));
    rig.params.noise.sampleMode = c.mode;
    // Start lies after end on purpose: the region is still 0.2 to 0.6. After 0.1 s a forward read
    // stands at 0.3 and a reverse one at 0.5. After 0.5 s a loop has wrapped once and is back at
    // the same place, while ping-pong has turned at 0.6 and come down to 0.5.
    rig.params.noise.sampleStart = 0.6f;
    rig.params.noise.sampleEnd = 0.2f;
    rig.Voice().NoteOn(60, 1);
    const Signal position = rig.Gain(0.5);
    EXPECT_NEAR(position[4800], c.early, 0.001) << c.mode;
    EXPECT_NEAR(position.back(), c.late, 0.001) << c.mode;
    // A bare jump at the loop's seam would be a step of 0.4.
    EXPECT_LT(LargestStep(Between(position, 0.01, 0.5)), 0.02) << c.mode;
  }
}

TEST(NoiseSample, LoopsOverTheWholeSampleAndMovedRegionsStaySmooth) {
  for (PlayMode mode : {kLoop, kLoopReverse}) {
    VoiceRig rig;
    rig.PlaySample(Ramp(4800));
    rig.params.noise.sampleMode = mode;
    rig.Voice().NoteOn(60, 1);
    rig.Gain(0.01);
    // The sample lasts 0.1 s, so this passes the seam about three times; an unsmoothed wrap would
    // step by nearly 1.
    EXPECT_LT(LargestStep(rig.Gain(0.3)), 0.005);
    rig.params.noise.sampleEnd = 0.3f;
    rig.Gain(0.2);
    EXPECT_LT(Peak(rig.Gain(0.1)), 0.38);
    rig.params.noise.sampleStart = 0.8f;
    rig.params.noise.sampleEnd = 1;
    EXPECT_GT(rig.Gain(0.2).back(), 0.7);
  }
}

TEST(NoiseSample, PitchFollowsKeyTuneBendAndTheSamplesRate) {
  VoiceRig rig;
  rig.PlaySample(Sine(500, 48000, 1, 24000), Sine(750, 48000, 1, 24000), 24000);
  // Key 72 at half tracking gives 6 semitones and the tune 4; the bend adds the 2 that complete
  // the octave, from 500 to 1000 Hz and from 750 to 1500 Hz.
  rig.params.noise.sampleKeytrack = 0.5f;
  rig.params.noise.sampleTune = 4;
  rig.params.performance.pitchBend = 1;
  rig.Voice().NoteOn(72, 1);
  const VoiceChannels out = rig.Render(0.2);
  EXPECT_NEAR(StrongestHz(out[kNoiseLeft]), 1000, 0.5);
  EXPECT_NEAR(StrongestHz(out[kNoiseRight]), 1500, 0.5);
  EXPECT_NEAR(Peak(out[kNoiseLeft]), kVoiceGain, 0.01);
}

TEST(NoiseSample, WhatWouldLieAboveNyquistIsFilteredOut) {
  for (float semitones : {24.0f, 31.0f}) {
    VoiceRig rig;
    rig.PlaySample(Sine(9000, 96000));
    // 24 semitones would put the 9 kHz tone at 36 kHz, and 31 at about 54 kHz; unfiltered, both
    // would fold back into the audible range.
    rig.params.noise.sampleTune = semitones;
    rig.Voice().NoteOn(60, 1);
    rig.Render(0.02);
    EXPECT_LT(Db(Rms(rig.Render(0.1)[kNoiseLeft])), -60) << semitones;
  }
}

TEST(NoiseSample, CanBeReplacedOrRemovedUnderANote) {
  VoiceRig rig;
  rig.PlaySample(Signal(48000, 1.0f));
  rig.Voice().NoteOn(60, 1);
  rig.Gain(0.5);
  for (int frames : {2, 3, 100}) {
    // The read position is by now far beyond the end of the new, much shorter sample and has to be
    // brought back into it.
    rig.PlaySample(Signal(frames, 0.5f));
    EXPECT_NEAR(rig.Gain(0.01).back(), 0.5, 0.001) << frames;
  }
  rig.params.data.noiseSample = nullptr;
  EXPECT_EQ(Peak(rig.Gain(0.01)), 0);
}

}  // namespace
}  // namespace test
