/*
 * Plays notes through the engine with different sources for the first oscillator and checks the
 * rendered audio's level and pitch. SourceRig fills the oscillator's table and LoadTone its
 * sample, at different pitches, so the measured frequency tells which one sounds. Play starts a
 * note and Next renders on without a new one, so tests can change things under a held note.
 */
#include <gtest/gtest.h>

#include "model/osc_sample_set.h"
#include "model/routes/param_dests.h"
#include "model/wavetable/builtin_waves.h"
#include "support/engine_rig.h"

namespace kvnode {
namespace {

using namespace test;

constexpr double kMiddleCHz = 261.6256;
enum SourceChoice { kTable = 0, kSample = 1, kFollowingTable = 4, kFollowingSample = 5 };

void LoadTone(EngineRig& rig, double hz) {
  rig.engine->Inputs().oscSamples[0].Publish(
      std::make_shared<const OscSampleSet>(std::vector{SampleBuffer{Sine(hz, 96000), {}, kRate}}));
}

/// Plays a table of many sine frames, with one copy and nothing that moves its pitch.
struct SourceRig : EngineRig {
  explicit SourceRig(Settings settings) : EngineRig({{kWaveform, kEditorLiveWave}, {kUnison, 1}}) {
    // Applied after the base settings, so a test can replace them, as the spectral warp test does
    // with kWaveform.
    Set(settings);
    engine->Inputs().oscTables.Store(0, Sine(1, 128 * kWaveFrameSize, 1, kWaveFrameSize));
  }

  Signal Play(int note) {
    engine->PostNoteOn(note, 1, 0);
    return Next();
  }
  Signal Next() {
    // Discarded, so the onset or a change just made stays out of the measurement.
    Render(0.1);
    return Render(0.7).left;
  }
};

TEST(PlayedSources, EverySourceSoundsAtItsPitch) {
  const struct {
    int source;
    double mix, hz;
  } cases[] = {{kSample, 0, 1000},
               {kSample, 1, 2000},
               {kFollowingSample, 1, 2000},
               {kTable, 1, 4 * kMiddleCHz},
               {kFollowingTable, 1, 4 * kMiddleCHz}};
  for (const auto& c : cases) {
    // Note 72 is 24 semitones above root 48, so the 250 Hz sample sounds at 1000 Hz, and grains
    // pitched up 12 more at 2000 Hz. The table ignores the root: twice middle C, doubled again by
    // the grains.
    SourceRig rig({{kOsc1Source, c.source}, {kOsc1Root, 48}, {kOsc1GrPitch, 12}});
    rig.Set({{kOsc1GranularMix, c.mix}});
    LoadTone(rig, 250);
    const Signal out = rig.Play(72);
    EXPECT_GT(Rms(out), 0.02) << &c - cases;
    EXPECT_NEAR(Cents(CentroidHz(out), c.hz), 0, 15) << &c - cases;
    EXPECT_EQ(rig.engine->CollectOscGrains(0).dots.empty(), c.mix == 0);

    rig.engine->PostNoteOff(72, 0);
    rig.Render(2);
    EXPECT_TRUE(rig.engine->CollectOscGrains(0).dots.empty());
  }
}

TEST(PlayedSources, TheGranularMixBlendsAndARouteBendsTheGrains) {
  SourceRig rig({{kOsc1Source, kSample}, {kOsc1GranularMix, 0.5}});
  rig.Set({{kOsc1GrDens, 100}});
  rig.Route(ModSourceId::Velocity, ModDestForParam(kOsc1GrPitch), 0.25f);
  LoadTone(rig, 500);
  const Signal out = rig.Play(60);
  // The dry sine and the grains lie at different frequencies, so their powers add and the grains'
  // share is what remains.
  const double dry = Amplitude(out, 500) / std::sqrt(2), grains = std::sqrt(std::pow(Rms(out), 2) - dry * dry);
  EXPECT_NEAR(Db(grains / dry), 0, 4);
  EXPECT_NEAR(CentroidHz(out), 750, 120);
}

TEST(PlayedSources, ASampleCanBeReplacedOrRemovedWhileItSounds) {
  for (const double mix : {0, 1}) {
    SourceRig rig({{kOsc1Source, kSample}, {kOsc1GranularMix, mix}});
    LoadTone(rig, 500);
    rig.Play(60);
    LoadTone(rig, 800);
    rig.Map();
    rig.engine->Inputs().Collect();
    EXPECT_NEAR(Cents(CentroidHz(rig.Next()), 800), 0, 15);

    rig.engine->Inputs().oscSamples[0].Publish(nullptr);
    rig.Map();
    rig.engine->Inputs().Collect();
    const Signal out = rig.Next();
    if (mix == 0)
      EXPECT_LT(Peak(out), 1e-3);
    else
      EXPECT_NEAR(Cents(CentroidHz(out), kMiddleCHz), 0, 50) << "grains without a sample play the table";
  }
}

TEST(PlayedSources, TheSpectralWarpFollowsItsKnobs) {
  constexpr int kLowPass = 7;
  SourceRig rig({{kWaveform, kSawWave}, {kSpecMorph, kLowPass}, {kOsc1SpecMorphAmt, 0}});
  const auto overtone = [](const Signal& out) { return Amplitude(out, 440) / Amplitude(out, 220); };
  EXPECT_LT(overtone(rig.Play(57)), 0.01);
  rig.Set({{kOsc1SpecMorphAmt, 1}});
  // Note 57 is 220 Hz, and a saw's second harmonic has half the amplitude of its first.
  EXPECT_NEAR(overtone(rig.Next()), 0.5, 0.05);
}

}  // namespace
}  // namespace kvnode
