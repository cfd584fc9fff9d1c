/*
 * Plays wavetables through spectral warps and judges the output by its harmonics and by its
 * largest step from one sample to the next. Helpers set the warp and publish a table with one
 * chosen harmonic per frame, so a harmonic heard in the output tells which frame is playing. Both
 * may be called under a sounding note, and the click tests join successive renders into one signal
 * to look across the changes. The last test checks by itself how unison copies are grouped.
 */
#include <gtest/gtest.h>

#include "bank_rig.h"
#include "engine/voice/spectral/unison_clusters.h"
#include "model/wavetable/spectral_warp.h"

namespace kvnode {
namespace {

using namespace test;
using enum SpectralWarpKind;

void SetWarp(BankRig& rig, SpectralWarpKind kind, float amount) {
  rig.osc.specMorphMode = static_cast<int>(kind);
  rig.osc.specMorphAmount = amount;
}

/// Gives the oscillator a table with one harmonic in each frame.
void PlayHarmonics(BankRig& rig, std::initializer_list<int> harmonics) {
  Signal frames;
  for (const int harmonic : harmonics)
    std::ranges::copy(Sine(harmonic, kWaveFrameSize, 1, kWaveFrameSize), back_inserter(frames));
  // Publishing again under a sounding note swaps its table, which the click test relies on.
  rig.tables.UserTable(0).Publish(std::make_shared<const Wavetable>(frames));
  rig.osc.wave = kEditorLiveWave;
}

TEST(SpectralSource, AWarpThatChangesNothingSoundsLikeTheTable) {
  for (const float hz : {55.0f, 700.0f, 3000.0f}) {
    BankRig plain, warped;
    plain.osc.wave = warped.osc.wave = kGenesisWave;
    plain.osc.wtPosRaw = warped.osc.wtPosRaw = 0.4f;
    SetWarp(warped, PhaseDisperse, 0.5f);
    // A warp leaves out the very last harmonics of the band.
    EXPECT_LT(LargestDifference(plain.Play(hz), warped.Play(hz)), 0.01) << hz;
  }
}

TEST(SpectralSource, NoKindAliases) {
  for (int kind = 1; kind <= static_cast<int>(ShepardTone); ++kind) {
    BankRig rig;
    rig.osc.wave = kSawWave;
    SetWarp(rig, static_cast<SpectralWarpKind>(kind), kind == static_cast<int>(HighPass) ? 0.1f : 0.7f);
    const Signal out = rig.Play(2093);
    // Silence would pass the alias check below, so the output must have some level first.
    EXPECT_GT(Rms(out), 0.01) << kind;
    // At 0.7 the Shepard tone sounds 0.3 of an octave lower, so its harmonics are multiples of
    // about 1700 Hz.
    EXPECT_LT(InharmonicDb(out, kind == static_cast<int>(ShepardTone) ? 2093 * std::exp2(-0.3) : 2093), -85) << kind;
  }
}

TEST(SpectralSource, ChangesOfKindAmountAndTableDoNotClick) {
  for (const int frames : {64, 5}) {
    BankRig rig;
    rig.frames = frames;
    PlayHarmonics(rig, {3});
    Signal out = rig.Play(100, 0.02);
    const auto goOn = [&](double seconds) { std::ranges::copy(rig.Render(seconds).left, back_inserter(out)); };
    const std::pair<SpectralWarpKind, float> steps[] = {{LowPass, 0}, {LowPass, 1},         {PhaseDisperse, 0.7f},
                                                        {Off, 0},     {HarmStretch, 0.55f}, {HarmStretch, 0.5f},
                                                        {HighPass, 0}};
    // The second round holds each setting for just 3 ms, so changes follow each other in quick
    // succession.
    for (const double hold : {0.1, 0.003}) {
      for (const auto& [kind, amount] : steps) SetWarp(rig, kind, amount), goOn(hold);
    }
    PlayHarmonics(rig, {2});
    goOn(0.05);
    EXPECT_LT(LargestStep(out), 0.06) << frames;  // The steady fourth harmonic steps by 0.052.
    EXPECT_NEAR(Amplitude(rig.Render(0.3).left, 200), 1, 0.01);
  }
}

TEST(SpectralSource, TheShepardToneWrapsWithoutABreak) {
  BankRig rig;
  SetWarp(rig, ShepardTone, 1);
  Signal out = rig.Play(200, 0.3);
  EXPECT_NEAR(Amplitude(out, 200), 1, 0.01);
  // Amounts 0 and 1 are the same point of the circle, so the tone must stay at 200 Hz. Each 0.103
  // s holds 20.6 cycles, which puts later switches inside a cycle.
  for (const float amount : {0.0f, 1.0f, 0.0f}) {
    SetWarp(rig, ShepardTone, amount);
    std::ranges::copy(rig.Render(0.103).left, back_inserter(out));
  }
  EXPECT_NEAR(Amplitude(out, 200), 1, 0.01);
  // A steady 200 Hz sine at full level already steps by 2 pi * 200 / 48000 = 0.026.
  EXPECT_LT(LargestStep(out), 0.027);

  SetWarp(rig, ShepardTone, 0.25f);
  rig.Render(0.2);
  EXPECT_NEAR(StrongestHz(rig.Render(0.4).left), 200 * std::exp2(0.25), 0.1);
}

TEST(SpectralSource, SpectralUnisonLetsCopiesPlayTheirOwnPositions) {
  BankRig rig;
  PlayHarmonics(rig, {1, 3, 5});
  SetWarp(rig, LowPass, 1);
  // The middle position is the frame with harmonic 3, and the full spread puts the two copies on
  // the outer frames. Without spectral unison the fifth harmonic at 1000 Hz must be missing; with
  // it, harmonics 1 and 5 must both sound.
  rig.osc.wtPosRaw = 0.5f;
  rig.osc.unison.countRaw = 2, rig.osc.unison.detuneRaw = 0, rig.osc.unison.wtSpreadRaw = 1;
  EXPECT_LT(Amplitude(rig.Play(200), 1000), 1e-3);
  rig.osc.specUnison = true;
  EXPECT_LT(LargestStep(rig.Render(0.1).left), 0.15);
  const Signal out = rig.Render(0.4).left;
  EXPECT_GT(Amplitude(out, 200), 0.2);
  EXPECT_GT(Amplitude(out, 1000), 0.2);
}

// The 21st harmonic of 400 Hz is 8400 Hz, but for a copy two octaves up it would be 33.6 kHz,
// beyond half the sample rate. Limiting the whole stack to suit its highest copy would take the
// harmonic from the low ones as well.
TEST(SpectralSource, TheLowCopiesOfAWideStackKeepTheirHarmonics) {
  BankRig rig;
  PlayHarmonics(rig, {21});
  SetWarp(rig, LowPass, 1);
  rig.osc.unison.countRaw = 8, rig.osc.unison.detuneRaw = 0, rig.osc.unison.stack = 1;
  const Signal out = rig.Play(400);
  EXPECT_GT(Amplitude(out, 21 * 400), 0.02);
  EXPECT_LT(InharmonicDb(out, 21 * 400), -60);
}

TEST(UnisonClusters, SplitByPositionAndByPitch) {
  EXPECT_EQ(ClusterByPosition(Signal{0.5f, 0.01f, 0, 0.51f}, 3), (UnisonClusters{2, 0, 0, 2}));
  // Cluster numbers follow the octave here: ratios 1, 1.05 and 1.2 share cluster 0, while 2, 4 and
  // 8 get 1, 2 and 3.
  EXPECT_EQ(ClusterByPitch(Signal{1, 8, 1.05f, 1.2f, 4, 2}), (UnisonClusters{0, 3, 0, 0, 2, 1}));
  // The ratio is just above a whole tone, 2^(2/12) = 1.12246, and the flag alone decides whether
  // the pair counts as wide.
  const Signal tone{1, 1.1225f};
  EXPECT_FALSE(IsWideStack(tone, false));
  EXPECT_TRUE(IsWideStack(tone, true));
}

}  // namespace
}  // namespace kvnode
