// What every effect owes the rack. An effect is tested here as soon as it has a row in the effect table.

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

#include "engine/effects/effect_table.h"
#include "engine/mapping/fx_mapping.h"
#include "model/params/param_info.h"
#include "support/fx_rig.h"

namespace {

using namespace kvnode;
using namespace test;

// The equalizer has no entry and is handled in SetMixes. A mix missing here would not be taken to
// 0 by WithMixes(0), and the tests that expect an untouched signal rely on that.
constexpr ParamId kMixes[] = {kDistMix,   kSacredComp, kChorusMix,  kPiDelay,      kFibReverb, kFlangerMix,
                              kPhaserMix, kRotaryMix,  kTremoloMix, kCrushMix,     kRingMix,   kGranMix,
                              kLimMix,    kStToolMix,  kWahMix,     kTransientMix, kGateMix,   kFilterFxMix};

/// Effect settings as the real parameters give them.
class Knobs {
 public:
  void SetMixes(double share) {
    for (ParamId mix : kMixes) values.SetNormalized(mix, share);
    // Stands in for a mix on the equalizer: a share of 1 is a 6 dB boost, 0.01 is 0.06 dB with the
    // band still on, and 0 switches it off.
    values.Set(kEqB3On, share > 0);
    values.Set(kEqB3Gain, 6 * share);
  }

  /// Every parameter goes to an end of its range, to its default or anywhere.
  void Scramble(std::mt19937& random) {
    for (int index = 0; index < kNumParams; ++index) {
      const auto id = static_cast<ParamId>(index);
      // The last choice runs from 0 to 999 / 999, so it can reach both ends.
      const double choices[] = {0, 1, GetParamInfo(id).DefaultNormalized(), random() % 1000 / 999.0};
      values.SetNormalized(id, choices[random() % 4]);
    }
    // Full mixes come last, since a scrambled mix near 0 would hide what the effect puts out.
    for (ParamId mix : kMixes) values.SetNormalized(mix, 1);
  }

  FxParams Params() const {
    FxParams params;
    ModDestSet destsRead;
    // With empty offsets and routes, the parameter values alone decide the result. The set of
    // destinations read is required by the reader and then dropped.
    MapEffects(ParamReader(values, ModOffsets{}, destsRead), 120, ModRouteSnapshot{}, params);
    return params;
  }

  ParamValues values;
};

FxParams WithMixes(double share) {
  Knobs knobs;
  knobs.SetMixes(share);
  return knobs.Params();
}

std::set<FxId> FilledSlots() {
  std::set<FxId> slots;
  // A slot that has several rows in the table is kept once, so its tests are instantiated once.
  for (const EffectRow& row : EffectTable()) slots.insert(row.slot);
  return slots;
}

/// Runs an effect outside a rack, which would hide its non-finite output.
void ExpectFiniteOutput(const EffectRow& row, double rate, std::mt19937& random) {
  constexpr int kSettings = 12, kChunksEach = 60;
  // Declared ahead of the effect that is made with it, so it is also destroyed after it.
  FxMeters meters;
  const auto effect = row.make(meters);
  effect->Prepare(rate);
  FxContext context{.analysing = true};
  Knobs knobs;
  for (int setting = 0; setting < kSettings; ++setting) {
    knobs.Scramble(random);
    const FxParams params = knobs.Params();
    ASSERT_LE(effect->Latency(params), effect->MaxLatency());
    ASSERT_GE(effect->TailSeconds(params, context), 0);
    // Settings 0, 4 and 8 restart the effect, the second of them with a fade. The others change
    // the parameters under a running effect.
    if (setting % 4 == 0) {
      effect->RestartModulation();
      effect->Start(params, context, setting % 8 ? FxStart::FadeIn : FxStart::Instant);
    }
    for (int chunk = 0; chunk < kChunksEach; ++chunk) {
      // Every third chunk has a random length from 1 to kFxChunkSize, so that nothing may count on
      // full chunks.
      const int frames = chunk % 3 ? kFxChunkSize : 1 + static_cast<int>(random() % kFxChunkSize);
      // The left side is silent in every third setting and noise otherwise. The right holds a
      // constant that changes sign every four chunks. The | 1 keeps the seed from being zero.
      Signal left = WhiteNoise(frames, setting % 3 ? 1 : 0, random() | 1), right(frames, chunk % 8 < 4 ? 1.0f : -1.0f);
      effect->Process(params, context, {left.data(), right.data(), frames});
      context.samplePosition += frames;
      ASSERT_TRUE(AllFinite(left) && AllFinite(right)) << "setting " << setting << " at " << rate << " Hz";
    }
  }
}

/// When the main pulse of an impulse response arrives, to a fraction of a sample.
double ArrivalOf(const Signal& response) {
  // The centre of mass of the samples around the peak: two equal ones at 100 and 101 give 100.5.
  // The reach keeps later echoes and tails out of the sum.
  constexpr int kReach = 8;
  const int peak = PeakIndex(response);
  double sum = 0, moment = 0;
  for (int i = std::max(0, peak - kReach); i < std::min<int>(peak + kReach, response.size()); ++i) {
    sum += response[i];
    moment += i * response[i];
  }
  return moment / sum;
}

class EveryEffect : public testing::TestWithParam<FxId> {};

TEST_P(EveryEffect, StaysFiniteAtFullScaleWithExtremeSettings) {
  const ScopedNoDenormals noDenormals;
  std::mt19937 random(7);
  // The fixed seed makes a failure repeatable. One generator serves all rows and rates, so each
  // run gets different settings.
  for (const EffectRow& row : EffectTable())
    for (double rate : {8000, 44100, 48000, 96000, 192000})
      if (row.slot == GetParam()) ExpectFiniteOutput(row, rate, random);
}

TEST_P(EveryEffect, LeavesSilenceSilent) {
  FxRig rig({GetParam()});
  rig.params = WithMixes(1);
  EXPECT_LT(Peak(rig.Run(Signal(rig.Frames(0.3)))), 1e-6);
}

TEST_P(EveryEffect, PassesTheSignalUntouchedOnceItsMixIsGone) {
  FxRig rig({GetParam()});
  rig.params = WithMixes(1);
  rig.Run(WhiteNoise(rig.Frames(0.1), 0.3));
  rig.params = WithMixes(0);
  // Gives fades and tails 0.8 s to end, since the comparison below is exact and any remainder
  // would fail it.
  rig.Run(WhiteNoise(rig.Frames(0.8), 0.3));

  const Signal input = WhiteNoise(500, 0.3, 2);
  EXPECT_EQ(rig.Run(input), input);
  EXPECT_EQ(rig.Latency(), 0);
  EXPECT_TRUE(rig.rack.IsIdleForDirectPath(rig.params));
}

TEST_P(EveryEffect, RecoversFromNonFiniteInput) {
  using Limits = std::numeric_limits<float>;
  Signal input = Sine(440, 24000, 0.3);
  FxRig clean({GetParam()}), poisoned({GetParam()});
  clean.params = poisoned.params = WithMixes(1);
  const Signal expected = clean.Run(input);
  input[1000] = Limits::quiet_NaN();
  input[1100] = Limits::infinity();
  input[1101] = -Limits::infinity();
  const Signal output = poisoned.Run(input);

  ASSERT_TRUE(AllFinite(output));
  // The bad samples lie near the start, and the level is compared from 0.3 s on. State that kept a
  // NaN, or an effect that fell silent for good, would show here.
  EXPECT_NEAR(Db(Rms(Between(output, 0.3, 0.5))), Db(Rms(Between(expected, 0.3, 0.5))), 0.5);
}

TEST_P(EveryEffect, ReportsTheLatencyItHas) {
  const std::pair<ParamId, double> variants[] = {{kEqPhase, 0},      {kEqPhase, 1},       {kDistOs, 0},
                                                 {kDistOs, 2},       {kDistOs, 3},        {kCompLookahead, 5},
                                                 {kLimLookahead, 0}, {kLimLookahead, 10}, {kFilterFxDrive, 12}};
  for (double rate : {44100, 96000}) {
    FxRig rig({GetParam()}, rate);
    for (const auto& [param, value] : variants) {
      Knobs knobs;
      // So small a share switches the effect on, with the latency it brings, yet leaves the
      // impulse close to its original shape and its arrival easy to place.
      knobs.SetMixes(0.01);
      knobs.values.Set(param, value);
      rig.params = knobs.Params();
      // Clears what the previous variant left in the rack before the new parameters are measured.
      rig.rack.Reset(true);
      rig.Run(Signal(256));
      EXPECT_NEAR(ArrivalOf(rig.Run(Impulse(2200))), rig.Latency(), 0.55) << GetParamInfo(param).name << " " << value;
      EXPECT_LE(rig.Latency(), rig.rack.MaxLatency());
    }
  }
}

TEST_P(EveryEffect, ComesAndGoesWithoutAClick) {
  const FxId id = GetParam();
  for (bool comes : {true, false}) {
    FxRig byBypass({id}), byMix({id});
    byBypass.params = WithMixes(1);
    // The effect starts in the state opposite to the one it moves to: when it comes, it is
    // bypassed first.
    byBypass.rack.SetBypass(id, comes);
    EXPECT_LT(byBypass.ClickRatio([&] { byBypass.rack.SetBypass(id, !comes); }), 2) << "bypass, comes " << comes;
    // The bool becomes a share of 0 or 1.
    byMix.params = WithMixes(!comes);
    EXPECT_LT(byMix.ClickRatio([&] { byMix.params = WithMixes(comes); }), 2) << "mix, comes " << comes;
  }
}

TEST_P(EveryEffect, SoundsTheSameAfterAReset) {
  FxRig rig({GetParam()});
  rig.params = WithMixes(1);
  const Signal input = WhiteNoise(rig.Frames(0.4), 0.3), first = rig.Run(input);
  rig.rack.Reset(true);
  // Exact equality, so modulation and random sources also have to start over with the reset.
  EXPECT_EQ(LargestDifference(rig.Run(input), first), 0);
}

INSTANTIATE_TEST_SUITE_P(Rack, EveryEffect, testing::ValuesIn(FilledSlots()), [](const auto& slot) {
  std::string name(FxName(slot.param));
  // GoogleTest accepts only letters, digits and underscores in these names, and they must stay
  // distinct once the spaces are gone.
  std::erase(name, ' ');
  return name;
});

}  // namespace
