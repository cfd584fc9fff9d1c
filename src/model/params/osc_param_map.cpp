/*
 * Works out which parameters and modulation destinations correspond across the three oscillators,
 * and copies one oscillator's routes to another by that table. Parameters are matched by name: the
 * oscillator's number becomes '#', and ids that end up with the same role form a triple. The
 * destination rows start from the fixed list and gain those reached through the parameter triples.
 * The map is built once and only read afterwards.
 */
#include "model/params/osc_param_map.h"

#include <algorithm>
#include <map>
#include <string>

#include "model/params/param_info.h"
#include "model/routes/param_dests.h"

namespace {

using DestTriple = std::array<ModDestId, 3>;
using enum ModDestId;

/// They go before the destinations that are found through their parameters.
constexpr DestTriple kFixedDestTriples[] = {
    {Osc1Level, Osc2Level, Osc3Level},
    {Osc1WtPosition, Osc2WtPosition, Osc3WtPosition},
    {Osc1Pitch, Osc2Pitch, Osc3Pitch},
    {Osc1Pitch12, Osc2Pitch12, Osc3Pitch12},
    {Osc1FineTune, Osc2FineTune, Osc3FineTune},
    {Osc1Pan, Osc2Pan, Osc3Pan},
    {Osc1Phase, Osc2Phase, Osc3Phase},
    {Osc1UnisonVoices, Osc2UnisonVoices, Osc3UnisonVoices},
    {Osc1Detune, Osc2Detune, Osc3Detune},
    {Osc1UnisonBlend, Osc2UnisonBlend, Osc3UnisonBlend},
    {Osc1UnisonSpread, Osc2UnisonSpread, Osc3UnisonSpread},
    {Osc1DetuneCurve, Osc2DetuneCurve, Osc3DetuneCurve},
    {Osc1DistortionAmount, Osc2DistortionAmount, Osc3DistortionAmount},
    {Osc1Keytrack, Osc2Keytrack, Osc3Keytrack},
    {Osc1RandomPhase, Osc2RandomPhase, Osc3RandomPhase},
    {Osc1UnisonWtSpread, Osc2UnisonWtSpread, Osc3UnisonWtSpread},
    {Osc1Glide, Osc2Glide, Osc3Glide},
    {Osc1GranularDensity, Osc2GranularDensity, Osc3GranularDensity},
    {Osc1GranularSize, Osc2GranularSize, Osc3GranularSize},
    {Osc1GranularPosition, Osc2GranularPosition, Osc3GranularPosition},
    {Osc1GranularPitch, Osc2GranularPitch, Osc3GranularPitch},
    {Osc1GranularSpread, Osc2GranularSpread, Osc3GranularSpread},
    {Osc1GranularJitter, Osc2GranularJitter, Osc3GranularJitter},
    {Osc1SpectralSpread, Osc2SpectralSpread, Osc3SpectralSpread},
    {Osc1DistortionSpread, Osc2DistortionSpread, Osc3DistortionSpread},
    {Osc1Feedback, Osc2Feedback, Osc3Feedback},
    {Osc1SubLevel, Osc2SubLevel, Osc3SubLevel},
    {Osc1SubPitch, Osc2SubPitch, Osc3SubPitch},
    {Osc1SubFine, Osc2SubFine, Osc3SubFine},
    {Osc1EqLow, Osc2EqLow, Osc3EqLow},
    {Osc1EqMid, Osc2EqMid, Osc3EqMid},
    {Osc1EqHigh, Osc2EqHigh, Osc3EqHigh},
    {Osc1EqLoMid, Osc2EqLoMid, Osc3EqLoMid},
    {Osc1EqMidHi, Osc2EqMidHi, Osc3EqMidHi},
    {Osc1LoopCrossfade, Osc2LoopCrossfade, Osc3LoopCrossfade},
    {Osc1SampleJitter, Osc2SampleJitter, Osc3SampleJitter},
    {Osc1GrainScan, Osc2GrainScan, Osc3GrainScan},
    {Osc1GrainShimmer, Osc2GrainShimmer, Osc3GrainShimmer},
    {Osc1GrainSpray, Osc2GrainSpray, Osc3GrainSpray},
    {Osc1VelocitySensitivity, Osc2VelocitySensitivity, Osc3VelocitySensitivity},
    {Osc1UnisonRandom, Osc2UnisonRandom, Osc3UnisonRandom},
    {Osc1UnisonStereo, Osc2UnisonStereo, Osc3UnisonStereo},
    {Osc1UnisonDrift, Osc2UnisonDrift, Osc3UnisonDrift},
    {Osc1UnisonJitter, Osc2UnisonJitter, Osc3UnisonJitter},
    {Osc1UnisonWarpSpread, Osc2UnisonWarpSpread, Osc3UnisonWarpSpread},
    {Osc1UnisonWidth, Osc2UnisonWidth, Osc3UnisonWidth},
    {Osc1SpectralMorph, Osc2SpectralMorph, Osc3SpectralMorph},
    {Osc1SpectralWarp1, Osc2SpectralWarp1, Osc3SpectralWarp1},
    {Osc1SpectralWarp2, Osc2SpectralWarp2, Osc3SpectralWarp2},
    {Osc1SpectralWarp3, Osc2SpectralWarp3, Osc3SpectralWarp3},
};

/// The name with '#' for the oscillator's number; nothing for a parameter that is not that oscillator's.
std::optional<std::string> RoleOf(const ParamInfo& info, int osc) {
  // These three get their role by id, before any name is looked at, so that they share a key with
  // names such as "OSC2 Wave", which becomes "OSC# Wave".
  if (osc == 0 && info.id == kWaveform) return "OSC# Wave";
  if (osc == 0 && info.id == kUnison) return "OSC# Unison";
  if (osc == 0 && info.id == kSpecMorph) return "O# Spec Morph";
  for (std::string prefix : {"OSC# ", "OSC#→", "O# "}) {
    // Built while the prefix still holds '#', since the next line puts the digit in. Both forms
    // have the same length in bytes, so the rest of the name starts at the same place. The min
    // keeps substr from throwing on a name shorter than the prefix.
    const std::string role = prefix + info.name.substr(std::min(prefix.size(), info.name.size()));
    prefix[prefix.find('#')] = static_cast<char>('1' + osc);
    if (info.name.starts_with(prefix)) return role;
  }
  return std::nullopt;
}

std::vector<std::array<ParamId, 3>> FindParamTriples() {
  std::map<std::string, std::array<std::optional<ParamId>, 3>> roles;
  for (int index = 0; index < kNumParams; ++index) {
    const ParamInfo& info = GetParamInfo(static_cast<ParamId>(index));
    for (int osc = 0; osc < 3; ++osc)
      if (const auto role = RoleOf(info, osc)) roles[*role][osc] = info.id;
  }
  // Dropping the role removes the switch of all three oscillators at once.
  roles.erase("OSC# Solo");
  // In the order of the ids. The copy writes them with the cascade held back, so their order shows nowhere, and a
  // destination stands in at most one row of its column, so neither does the order of the rows found from them.
  std::vector<std::array<ParamId, 3>> triples;
  // A role that one of the oscillators lacks gives no triple, so users of a triple need not check
  // for gaps.
  for (const auto& [role, ids] : roles)
    if (ids[0] && ids[1] && ids[2]) triples.push_back({*ids[0], *ids[1], *ids[2]});
  std::ranges::sort(triples);
  return triples;
}

// Searches only the column of `osc`, counted from 0, so a destination of another oscillator is not
// found. The result points into `triples` and holds only until that list is changed.
const DestTriple* FindDestTriple(std::span<const DestTriple> triples, int osc, ModDestId destination) {
  const auto row = std::ranges::find(triples, destination, [osc](const DestTriple& triple) { return triple[osc]; });
  return row == triples.end() ? nullptr : &*row;
}

OscParamMap BuildOscParamMap() {
  // The first oscillator has no switch for syncing to itself, so its place stays empty.
  OscParamMap map{FindParamTriples(),
                  {std::nullopt, kOsc2SyncToOsc1, kOsc3SyncToOsc1},
                  {std::begin(kFixedDestTriples), std::end(kFixedDestTriples)}};
  for (const auto& params : map.paramTriples) {
    const DestTriple dests = {ModDestForParam(params[0]), ModDestForParam(params[1]), ModDestForParam(params[2])};
    // Off stands for a parameter without a destination. Were it let in, routes set to Off would
    // match a row and be dropped or copied. A row is added only if all three destinations are new
    // in their columns, which keeps each lookup down to one possible row.
    const auto isNew = [&](int osc) { return dests[osc] != Off && !FindDestTriple(map.destTriples, osc, dests[osc]); };
    if (isNew(0) && isNew(1) && isNew(2)) map.destTriples.push_back(dests);
  }
  return map;
}

}  // namespace

const OscParamMap& GetOscParamMap() {
  // A local static is initialized by one thread while others that arrive meanwhile wait for it, so
  // the first call may block.
  static const OscParamMap map = BuildOscParamMap();
  return map;
}

// With source 0 and target 1, routes to Osc1Pan, Osc2Pan and Off become Osc1Pan, Off and a new
// Osc2Pan. The two must differ: with the same oscillator for both, its routes would be dropped and
// none copied.
std::vector<ModRoute> CopyOscillatorRoutes(std::span<const ModRoute> routes, int source, int target) {
  const std::vector<DestTriple>& triples = GetOscParamMap().destTriples;
  std::vector<ModRoute> kept, copies;
  // Each route is taken by value, so its destination can be rewritten for the copy after the
  // original has been kept.
  for (ModRoute route : routes) {
    if (FindDestTriple(triples, target, route.destination)) continue;
    kept.push_back(route);
    const DestTriple* row = FindDestTriple(triples, source, route.destination);
    // A route to something other than an oscillator's destination, or to the third oscillator, is
    // kept but not copied.
    if (!row) continue;
    route.destination = (*row)[target];
    copies.push_back(route);
  }
  // The copies are gathered apart and added last, so the kept routes stay in their order.
  kept.insert(kept.end(), copies.begin(), copies.end());
  return kept;
}
