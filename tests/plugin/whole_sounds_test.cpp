// What must hold for every sound, tried on sounds that nobody designed.

#include <gtest/gtest.h>

#include <random>

#include "engine/core/multi_core_pool.h"
#include "model/effects/fx_sends.h"
#include "model/params/param_info.h"
#include "plugin_rig.h"

namespace test {
namespace {

/// Every effect is heard: some on the master, the others on a choice of the sources.
void SpreadEffects(PluginRig& rig, std::mt19937& random) {
  // These mixes take 0.3 while the next group takes 30: the two groups use different scales, so a
  // new effect must join the list that matches its own.
  for (const ParamId mix : {kDistMix, kSacredComp, kChorusMix, kFlangerMix, kPhaserMix, kCrushMix, kRingMix, kGranMix,
                            kPiDelay, kFibReverb, kStToolMix, kLimMix})
    rig.Set(mix, 0.3);
  for (const ParamId mix : {kTremoloMix, kRotaryMix, kWahMix, kTransientMix, kGateMix, kFilterFxMix}) rig.Set(mix, 30);
  rig.Set({{kOsc2Level, 5}, {kOsc3Level, 3}, {kDelayTime, 40}, {kDelayFeedback, 0.2}, {kCompLookahead, 2}});
  for (const FxSendInfo& effect : kFxSends) {
    // About one effect in four goes on the master. The order of draws is part of the sound: one
    // more call to random() here would change the later choices for the same seed.
    rig.Set({{effect.onSwitch, 1}, {effect.masterSwitch, random() % 4 == 0}});
    for (const ParamId send : effect.oscSends) rig.Set(send, random() % 3 == 0);
  }
}

void MoveKnobsAtRandom(PluginRig& rig, std::mt19937& random) {
  for (int index = 0; index < kNumParams; ++index) {
    const auto id = static_cast<ParamId>(index);
    // The first draw picks about one parameter in eight, and only then is a value drawn; 250 gives
    // 0.25 of the normalized range, and both ends, 0 and 1, can occur.
    if (random() % 8 == 0) rig.Set(id, GetParamInfo(id).FromNormalized(random() % 1001 / 1000.0));
  }
  for (int route = 0; route < 12; ++route) {
    // Source and destination are drawn in separate statements because the language does not fix
    // the order of two draws within one argument list.
    const ModSourceId source = ModSourceFromIndex(static_cast<int>(random() % kNumModSources));
    const ModDestId destination = ModDestFromIndex(static_cast<int>(random() % kNumModDests));
    rig.Plug().Engine().Inputs().routes.AddMatrixSlot(source, destination, 0.3f);
  }
}

StereoAudio RenderRandomSound(unsigned seed, int blockFrames) {
  PluginRig rig({.blockFrames = blockFrames, .offline = true});
  std::mt19937 random(seed);
  SpreadEffects(rig, random);
  MoveKnobsAtRandom(rig, random);
  rig.Flush();
  // Starts run from 37 to 946 and ends from 5000 to 5693, so all ten notes overlap, and none of
  // these positions is a multiple of 64.
  for (int i = 0; i < 10; ++i) {
    rig.NoteOn(40 + 5 * i, 100, 37 + 101 * i);
    rig.NoteOff(40 + 5 * i, 5000 + 77 * i);
  }
  return rig.Render(8192);
}

TEST(WholeSounds, AreTheSameAtAnyBlockSizeAndWithHelpers) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const StereoAudio reference = RenderRandomSound(seed, 64);
    // Two silent renders would also compare equal, so the reference must sound.
    EXPECT_GT(Peak(reference.left), 0) << seed;
    kvnode::MultiCorePool::SetWorkerCount(2);
    EXPECT_TRUE(RenderRandomSound(seed, 2048) == reference) << seed;
    // The worker count is shared by the whole process, so it goes back to 0 before the next seed
    // renders its reference.
    kvnode::MultiCorePool::SetWorkerCount(0);
  }
}

TEST(WholeSounds, RingOutThroughEveryEffectIntoExactZerosAndRest) {
  constexpr int kMostSeconds = 30;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    PluginRig rig;
    std::mt19937 random(seed);
    SpreadEffects(rig, random);
    ASSERT_GT(Peak(rig.Play(60, 0.2, 0.2).left), 0.01) << seed;
    // Bound by reference, so the loop sees the count grow; a copy would end it after one pass.
    const auto& rendered = rig.Plug().Engine().Readouts().renderedBlockCount;
    StereoAudio last;
    uint64_t before = 0;
    // Stops once a whole second has added no block; reaching the limit while blocks are still
    // being added fails the check below.
    for (int second = 0; second < kMostSeconds && rendered != before; ++second) {
      before = rendered;
      last = rig.RenderSeconds(1);
    }
    EXPECT_EQ(rendered, before) << seed;
    EXPECT_EQ(Peak(last.left) + Peak(last.right), 0) << seed;
  }
}

TEST(WholeSounds, AnEchoOutlastsItsSilentGapAndAHeldOneTheWatchdog) {
  for (const ParamId route : {kMasterToDelay, kOsc1ToDelay}) {
    PluginRig rig({.sampleRate = 22050});
    rig.Set({{kFxDelayOn, 1}, {kMasterToDelay, 0}, {kPiDelay, 0.5}, {kDelayTime, 2000}, {kDelayTimeR, 2000}});
    // Must follow the line that zeroes kMasterToDelay: the first pass raises it again, the second
    // leaves it at 0 and feeds the delay from the oscillator send.
    rig.Set(route, 1);
    rig.Play(60, 0.1, 1.7);
    EXPECT_GT(Peak(rig.RenderSeconds(0.5).left), 0.01) << route;
    rig.Set(kDelayHold, 1);
    rig.RenderSeconds(31);
    // Two seconds match the delay time, so a held echo has to come round within this window.
    EXPECT_GT(Peak(rig.RenderSeconds(2).left), 0.001) << route;
  }
}

}  // namespace
}  // namespace test
