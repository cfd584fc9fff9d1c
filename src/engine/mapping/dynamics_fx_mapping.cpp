/*
 * Turns the parameters of the compressor, limiter, transient shaper and gate into their settings
 * in `FxParams`. Tables pair parameters with fields and name the rule for reading them. The
 * limiter, transient shaper and gate need nothing else. The compressor has a second table for its
 * bands, and then three values that a row does not express: a ratio looked up by choice, a scaled
 * knee and an upper crossover that depends on the lower one.
 */
#include <algorithm>

#include "engine/mapping/fx_mapping.h"
#include "engine/mapping/mapping_table.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kWidestKneeDb = 12;
// By "Comp Ratio" choice. The first five came first, and saved sounds store the choice.
constexpr float kRatios[] = {4,     3,    6,     9, 20,   1,    1.07f, 1.14f, 1.23f, 1.33f,
                             1.45f, 1.6f, 1.78f, 2, 2.3f, 2.7f, 5,     8,     13};

// The ratio, the knee and the upper crossover have no row here, because `MapCompressor` computes
// them once this table has been applied.
constexpr std::tuple kCompressorTable{
    MapRow{kSacredComp, Add, &CompressorSettings::mix},
    MapRow{kCompThreshold, Mod, &CompressorSettings::thresholdDb},
    MapRow{kCompAttack, Mod, &CompressorSettings::attackMs},
    MapRow{kCompRelease, Mod, &CompressorSettings::releaseMs},
    MapRow{kCompSacred, Plain, &CompressorSettings::sacred},
    MapRow{kCompDetect, Plain, &CompressorSettings::detector},
    MapRow{kCompAutoMakeup, Plain, &CompressorSettings::autoMakeup},
    MapRow{kCompMakeup, Mod, &CompressorSettings::makeupDb},
    MapRow{kCompLookahead, Mod, &CompressorSettings::lookaheadMs},
    MapRow{kCompScHp, Mod, &CompressorSettings::sidechainHighPassHz},
    MapRow{kCompTopology, Plain, &CompressorSettings::topology},
    MapRow{kCompVintage, Plain, &CompressorSettings::vintage},
    MapRow{kCompMultiband, Plain, &CompressorSettings::multiband},
    MapRow{kCompXoverLo, Mod, &CompressorSettings::crossoverLowHz},
    MapRow{kCompUpwardCap, Mod, &CompressorSettings::upwardCapDb},
    MapRow{kCompMode, Plain, &CompressorSettings::midSide},
    MapRow{kCompStereoLink, Mod, &CompressorSettings::stereoLink},
    MapRow{kCompRange, Mod, &CompressorSettings::rangeDb},
    MapRow{kCompAutoRel, Plain, &CompressorSettings::autoRelease},
};

// The three parameters of a row go to the low, mid and high band, so their order has to follow
// that of `compressor.bands`. Unlike the compressor's main ratio, which is a choice from
// `kRatios`, a band's ratio is read as a modulated value of its own.
constexpr std::tuple kCompressorBandTable{
    MapRow{std::array{kCompLoThresh, kCompMidThresh, kCompHiThresh}, Mod, &CompressorBandSettings::thresholdDb},
    MapRow{std::array{kCompLoRatio, kCompMidRatio, kCompHiRatio}, Mod, &CompressorBandSettings::ratio},
    MapRow{std::array{kCompLoAtk, kCompMidAtk, kCompHiAtk}, Mod, &CompressorBandSettings::attackMs},
    MapRow{std::array{kCompLoRel, kCompMidRel, kCompHiRel}, Mod, &CompressorBandSettings::releaseMs},
    MapRow{std::array{kCompLowGain, kCompMidGain, kCompHighGain}, Mod, &CompressorBandSettings::gainDb},
    MapRow{std::array{kCompLowState, kCompMidState, kCompHighState}, Plain, &CompressorBandSettings::state},
    MapRow{std::array{kCompLoUpThr, kCompMidUpThr, kCompHiUpThr}, Mod, &CompressorBandSettings::upwardThresholdDb},
    MapRow{std::array{kCompLoUpRatio, kCompMidUpRatio, kCompHiUpRatio}, Mod, &CompressorBandSettings::upwardRatio},
};

// The mix is read by `Mod` and without a percent factor, unlike the mixes of the transient shaper
// and the gate below.
constexpr std::tuple kLimiterTable{
    MapRow{kLimMix, Mod, &LimiterSettings::mix},
    MapRow{kLimCeiling, Mod, &LimiterSettings::ceilingDb},
    MapRow{kLimRelease, Mod, &LimiterSettings::releaseMs},
    MapRow{kLimLookahead, Mod, &LimiterSettings::lookaheadMs},
};

// Rows with `kFromPercent` scale the parameter on its way into the field. The output level is in
// decibels and the link is a plain setting, so these two go in unscaled.
constexpr std::tuple kTransientTable{
    MapRow{kTransientMix, Add, &TransientSettings::mix, kFromPercent},
    MapRow{kTransientAttack, Mod, &TransientSettings::attack, kFromPercent},
    MapRow{kTransientSustain, Mod, &TransientSettings::sustain, kFromPercent},
    MapRow{kTransientSpeed, Add, &TransientSettings::speed, kFromPercent},
    MapRow{kTransientOutput, Mod, &TransientSettings::outputDb},
    MapRow{kTransientLink, Plain, &TransientSettings::link},
};

constexpr std::tuple kGateTable{
    MapRow{kGateMix, Add, &GateSettings::mix, kFromPercent},
    MapRow{kGateThreshold, Mod, &GateSettings::thresholdDb},
    MapRow{kGateRange, Mod, &GateSettings::rangeDb},
    MapRow{kGateAttack, Mod, &GateSettings::attackMs},
    MapRow{kGateHold, Mod, &GateSettings::holdMs},
    MapRow{kGateRelease, Mod, &GateSettings::releaseMs},
    MapRow{kGateScHighPass, Mod, &GateSettings::sidechainHighPassHz},
    MapRow{kGateDetect, Plain, &GateSettings::detector},
};

void MapCompressor(const ParamReader& in, CompressorSettings& compressor) {
  ApplyTable(kCompressorTable, in, compressor);
  ApplyTableToEach(kCompressorBandTable, in, compressor.bands);
  // The choice is used as an index with no range check, so it must lie in 0 to 18, and a choice
  // added to the parameter needs its entry in the table. The ratios do not rise with the index:
  // choice 0 gives 4, choice 5 gives 1 and choice 18 gives 13.
  compressor.ratio = kRatios[in.Int(kCompRatio)];
  // The knob scales the width, so 0 gives a hard knee and 0.5 gives one of 6 dB.
  compressor.kneeDb = kWidestKneeDb * in.Added(kCompKnee);
  // Reads the lower crossover that `kCompressorTable` has just written, so it cannot move above
  // that call. The upper crossover is pushed up to keep the least gap, and the lower one stays
  // where it was set.
  compressor.crossoverHighHz = std::max(in.Modulated(kCompXoverHi), compressor.crossoverLowHz + kLeastCrossoverGapHz);
}

}  // namespace

// Each step writes its own member of `fx` and reads none of the others, so the order of the four
// does not matter.
void MapDynamicsEffects(const ParamReader& in, FxParams& fx) {
  MapCompressor(in, fx.compressor);
  ApplyTable(kLimiterTable, in, fx.limiter);
  ApplyTable(kTransientTable, in, fx.transient);
  ApplyTable(kGateTable, in, fx.gate);
}

}  // namespace kvnode
