/*
 * Fills the settings of the delay, reverb, granular and stereo tool effects in one call, each from
 * a table of its own. Values and modulation offsets both come through the reader. Only the delay's
 * damping cutoff is computed separately, because its range and direction depend on the filter type
 * that the delay table has just written. Nothing is kept between calls.
 */
#include <cmath>

#include "engine/mapping/fx_mapping.h"
#include "engine/mapping/mapping_table.h"

namespace kvnode {
namespace {

using enum MapRule;

// kDelayDamp has no row, since it becomes a cutoff in Hz only once the filter type is known. Both
// delay times are mapped whatever the sync and right channel choices are; the choices are passed
// on beside them and not resolved here.
constexpr std::tuple kDelayTable{
    MapRow{kPiDelay, Add, &DelaySettings::mix},
    MapRow{kDelayTime, Mod, &DelaySettings::timeMs},
    MapRow{kDelaySync, Plain, &DelaySettings::syncChoice},
    MapRow{kDelayRMode, Plain, &DelaySettings::rightChoice},
    MapRow{kDelayTimeR, Mod, &DelaySettings::timeRightMs},
    MapRow{kDelayFeedback, Mod, &DelaySettings::feedback},
    MapRow{kDelayPingPong, Plain, &DelaySettings::pingPong},
    MapRow{kDelayFilter, Plain, &DelaySettings::filterType},
    MapRow{kDelayDrive, Add, &DelaySettings::drive},
    MapRow{kDelaySacred, Plain, &DelaySettings::sacred},
    MapRow{kDelayHold, Plain, &DelaySettings::hold},
    MapRow{kDelayFlutter, Mod, &DelaySettings::flutter},
    MapRow{kDelPhiMod, Mod, &DelaySettings::phiMod},
    MapRow{kDelFibLattice, Mod, &DelaySettings::fibLattice},
    MapRow{kDelDiffusion, Add, &DelaySettings::diffusion},
    MapRow{kDelCrossFb, Add, &DelaySettings::crossFeedback},
    MapRow{kDelHaas, Mod, &DelaySettings::haasMs},
    MapRow{kDelDuck, Add, &DelaySettings::duck},
    MapRow{kDelReverse, Plain, &DelaySettings::reverse},
};

// Damping is handed on as a knob value here, without the conversion to Hz that the delay's gets.
constexpr std::tuple kReverbTable{
    MapRow{kFibReverb, Add, &ReverbSettings::mix},
    MapRow{kRevSize, Add, &ReverbSettings::size},
    MapRow{kRevDamp, Add, &ReverbSettings::damp},
    MapRow{kRevDampLo, Mod, &ReverbSettings::dampLow},
    MapRow{kRevPreDelay, Mod, &ReverbSettings::preDelayMs},
    MapRow{kRevWidth, Mod, &ReverbSettings::width},
    MapRow{kRevRoom, Mod, &ReverbSettings::room},
    MapRow{kRevShimmer, Add, &ReverbSettings::shimmer},
    MapRow{kShimmerPitch, Mod, &ReverbSettings::shimmerSemitones},
    MapRow{kRevSacred, Plain, &ReverbSettings::pattern},
    MapRow{kRevAlgorithm, Plain, &ReverbSettings::algorithm},
    MapRow{kRevMatrix, Plain, &ReverbSettings::matrix},
    MapRow{kReverbHold, Plain, &ReverbSettings::hold},
    MapRow{kReverbMod, Mod, &ReverbSettings::modDepth},
    MapRow{kRevModRate, Mod, &ReverbSettings::modRateHz},
    MapRow{kRevIrMix, Mod, &ReverbSettings::impulseMix},
    MapRow{kRevDiffusion, Mod, &ReverbSettings::diffusion},
    MapRow{kRevLowDecay, Mod, &ReverbSettings::lowDecay},
    MapRow{kRevMidGain, Mod, &ReverbSettings::midGain},
    MapRow{kRevHighDecay, Mod, &ReverbSettings::highDecay},
    MapRow{kRevPreLowCut, Mod, &ReverbSettings::preLowCutHz},
    MapRow{kRevPreHighCut, Mod, &ReverbSettings::preHighCutHz},
    MapRow{kRevPostTilt, Mod, &ReverbSettings::postTiltDb},
    MapRow{kRevDuck, Mod, &ReverbSettings::duck},
    MapRow{kRevDuckThr, Mod, &ReverbSettings::duckThresholdDb},
    MapRow{kRevReverse, Plain, &ReverbSettings::reverse},
    MapRow{kRevGate, Mod, &ReverbSettings::gate},
    MapRow{kRevGateMs, Mod, &ReverbSettings::gateMs},
    MapRow{kRevGateThr, Mod, &ReverbSettings::gateThreshold},
};

// Fields measured in ms, semitones or Hz take Mod: the reader's Added ends in a clamp to 0..1,
// which could not hold them.
constexpr std::tuple kGranularTable{
    MapRow{kGranMix, Add, &GranularFxSettings::mix},
    MapRow{kGranDensity, Mod, &GranularFxSettings::density},
    MapRow{kGranSize, Mod, &GranularFxSettings::sizeMs},
    MapRow{kGranPitch, Mod, &GranularFxSettings::pitchSemitones},
    MapRow{kGranSpread, Add, &GranularFxSettings::spread},
    MapRow{kGranPos, Add, &GranularFxSettings::position},
    MapRow{kGranJitter, Add, &GranularFxSettings::jitter},
    MapRow{kGranShape, Plain, &GranularFxSettings::window},
    MapRow{kGranPq, Plain, &GranularFxSettings::scaleChoice},
    MapRow{kGranReverse, Mod, &GranularFxSettings::reverse},
    MapRow{kGranStretch, Mod, &GranularFxSettings::stretch},
    MapRow{kGranWLfoHz, Mod, &GranularFxSettings::wobbleHz},
    MapRow{kGranWLfoDep, Mod, &GranularFxSettings::wobbleDepth},
    MapRow{kGranLpHz, Mod, &GranularFxSettings::lowPassHz},
    MapRow{kGranSpawn, Plain, &GranularFxSettings::spawn},
    MapRow{kGranSpray, Add, &GranularFxSettings::spray},
    MapRow{kGranScrub, Mod, &GranularFxSettings::scrub},
    MapRow{kGranShimmer, Mod, &GranularFxSettings::shimmer},
    MapRow{kGranTexture, Mod, &GranularFxSettings::texture},
    MapRow{kGranFreeze, Plain, &GranularFxSettings::freeze},
};

// The mix takes Mod here but Add in the three tables above, so the same offset need not move all
// four mixes alike.
constexpr std::tuple kStereoToolTable{
    MapRow{kStToolMix, Mod, &StereoToolSettings::mix},
    MapRow{kStToolWidth, Mod, &StereoToolSettings::width},
    MapRow{kStToolMid, Mod, &StereoToolSettings::mid},
    MapRow{kStToolBassMono, Mod, &StereoToolSettings::bassMonoHz},
    MapRow{kStToolBalance, Mod, &StereoToolSettings::balance},
};

/// The cutoff for a damping of 0..1, which always moves it towards taking more away.
float FxKnobToHz(DelayFilterType type, float damping) {
  // A geometric sweep, in which equal steps of damping change the cutoff by equal ratios. 0 gives
  // `fromHz` and 1 gives `toHz`; halfway from 20 to 2000 lies 20 * 100^0.5 = 200 Hz, where a
  // linear sweep would already be at 1010. Both ends must be above 0.
  const auto sweep = [damping](float fromHz, float toHz) { return fromHz * std::pow(toHz / fromHz, damping); };
  // A high-pass removes more as its cutoff rises, so this sweep runs upwards and the other two
  // downwards.
  if (type == DelayFilterType::HighPass) return sweep(20, 2000);
  if (type == DelayFilterType::BandPass) return sweep(2000, 150);
  // Every remaining filter type ends here. Half damping gives about 1414 Hz.
  return sweep(20000, 100);
}

}  // namespace

void MapSpaceEffects(const ParamReader& in, FxParams& fx) {
  ApplyTable(kDelayTable, in, fx.delay);
  // Must come after the delay table, which writes `filterType`; before it, a change of type would
  // still use the old type's range. Added keeps the damping within 0..1, so the cutoff cannot
  // leave the sweep: 0.8 with an offset of 0.5 counts as 1.
  fx.delay.dampHz = FxKnobToHz(fx.delay.filterType, in.Added(kDelayDamp));
  ApplyTable(kReverbTable, in, fx.reverb);
  ApplyTable(kGranularTable, in, fx.granular);
  ApplyTable(kStereoToolTable, in, fx.stereoTool);
}

}  // namespace kvnode
