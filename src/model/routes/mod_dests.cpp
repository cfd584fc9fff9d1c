/*
 * Answers two questions about a modulation destination: whether it has a stereo option, and
 * whether a filter envelope may drive it. The second is looked up in a table of id ranges, which
 * IsModRouteInert also relies on.
 */
#include "model/routes/mod_dests.h"

#include <algorithm>

namespace {

using enum ModDestId;

// Both ends belong to the range, so a single destination is written with the same id twice, as for
// Filter2EnvAmount.
struct DestRange {
  ModDestId first, last;
};

// Ranges follow the numeric order of ModDestId, so an id inserted between two ends is accepted
// without a change here.
constexpr DestRange kFilterEnvelopeDests[] = {
    {Pitch, Osc3Level},
    {Detune, Osc3WtPosition},
    {Osc1Pitch, Osc3Pitch},
    {Osc1Pan, Filter3Drive},
    {Filter1Keytrack, Filter1EnvAmount},
    {Filter2EnvAmount, Filter2EnvAmount},
    {Filter3EnvAmount, Filter3EnvAmount},
    {Lfo1Rate, Osc3UnisonSpread},
    {Env1Delay, Lfo4Depth},
    {UnisonBlend, Osc3DistortionAmount},
    {Osc1RandomPhase, Osc3RandomPhase},
    {Env1Trigger, Osc3UnisonWtSpread},
    {Osc1Glide, Osc3Glide},
    {VelocitySensitivity, Env3LoopAmount},
    {GlobalRandomPhase, UnisonStackPhase},
    {Osc1GranularDensity, Osc3GranularJitter},
    {Lfo1Delay, Osc3DistortionSpread},
    {Osc1GrainScan, Osc1GrainSpray},
    {Osc2GrainScan, Osc2GrainSpray},
    {Osc3GrainScan, Lfo4StereoPhase},
    {Lfo5Rate, Lfo8Depth},
    {Lfo5Delay, Lfo8StereoPhase},
    {Env4Trigger, Env6Trigger},
    {Osc1Pitch12, Osc3Pitch12},
    {Osc1SubPitch, Osc3SubPitch},
    {Osc1EqLow, Osc3EqMidHi},
};

}  // namespace

bool IsStereoModDest(ModDestId dest) {
  return dest == Filter1Cutoff || dest == Filter2Cutoff || dest == Filter3Cutoff || dest == Amp;
}

bool ModDestTakesFilterEnvelope(ModDestId dest) {
  return std::ranges::any_of(kFilterEnvelopeDests,
                             [dest](const DestRange& range) { return dest >= range.first && dest <= range.last; });
}
