/*
 * Translates a modulation destination into the number of its engine slot. The whole mapping is a
 * table indexed by destination and filled during compilation, so a lookup at run time is one
 * bounds check and one array read. The filling goes family by family: a slot constant is paired
 * with a list of destinations, and the place in the list decides which slot each one gets.
 * Destinations that no list names keep the value -1, which the lookup hands on to its caller.
 */
#include "engine/voice/route_slots.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/voice/mod_slots.h"

namespace kvnode {
namespace {

// An array from destination to slot. `Add` is called only while the constant below is being built;
// afterwards the table is read through `Find` and never changes, so lookups need no lock.
class SlotTable {
 public:
  // Every entry starts at -1 because the zeros of plain initialization would read as slot 0 for
  // each destination that is never added.
  constexpr SlotTable() { slots_.fill(-1); }

  /// A family whose slots follow one another.
  constexpr void Add(int firstSlot, std::initializer_list<ModDestId> family) {
    // With a `firstSlot` of 40, three destinations get 40, 41 and 42, so the order of the list is
    // part of the mapping: two swapped names still compile, but exchange their slots. A
    // destination added twice keeps the later slot. Slot numbers have to fit in 16 bits, since the
    // cast would wrap a larger one silently.
    for (ModDestId destination : family) slots_[Index(destination)] = static_cast<std::int16_t>(firstSlot++);
  }

  /// A family whose slots are scattered.
  constexpr void Add(std::span<const int> slots, std::initializer_list<ModDestId> family) {
    auto slot = slots.begin();
    // Slots {5, 9, 20} give the first destination 5, the second 9 and the third 20, each stored by
    // the other overload as a family of one. The span needs at least as many slots as the family
    // has names; reading past its end stops the compilation, as the table is a constant. Surplus
    // slots are ignored.
    for (ModDestId destination : family) Add(*slot++, {destination});
  }

  // The bound is tested before the array is read, so a value past the last destination gives -1,
  // just like one without a slot.
  int Find(ModDestId destination) const { return Index(destination) < kNumModDests ? slots_[Index(destination)] : -1; }

 private:
  std::array<std::int16_t, kNumModDests> slots_{};
};

// Being `constexpr`, the table exists before any code runs, so its use does not depend on the
// order in which other globals are initialized. An index outside the array in any `Add` is a
// compile error.
constexpr SlotTable kSlotTable = [] {
  using enum ModDestId;
  SlotTable table;
  // Whether a call fills consecutive or scattered slots is decided by the type of its slot
  // constant: a single number picks the first overload, an array the second. The calls look alike,
  // so check the constant before extending a family.
  table.Add(slot::kVolume, {Amp});
  table.Add(slot::kPitch, {Pitch});
  table.Add(slot::kFilterCutoff, {Filter1Cutoff, Filter2Cutoff, Filter3Cutoff});
  table.Add(slot::kFilterResonance, {Filter1Resonance, Filter2Resonance, Filter3Resonance});
  table.Add(slot::kFilterEnvAmount, {Filter1EnvAmount, Filter2EnvAmount, Filter3EnvAmount});
  table.Add(slot::kFilterKeytrack, {Filter1Keytrack, Filter2Keytrack, Filter3Keytrack});
  table.Add(slot::kFilterDrive, {Filter1Drive, Filter2Drive, Filter3Drive});
  // `Pitch`, `Osc1Pitch` and `Osc1Pitch12` are separate destinations with entries of their own;
  // this family must not be confused with the one at `kOscPitch12`.
  table.Add(slot::kOscSemitone, {Osc1Pitch, Osc2Pitch, Osc3Pitch});
  table.Add(slot::kOscShapeAmount, {Osc1DistortionAmount, Osc2DistortionAmount, Osc3DistortionAmount});
  table.Add(slot::kOscWavePosition, {Osc1WtPosition, Osc2WtPosition, Osc3WtPosition});
  table.Add(slot::kOscPhase, {Osc1Phase, Osc2Phase, Osc3Phase});
  table.Add(slot::kGrainDensity, {Osc1GranularDensity, Osc2GranularDensity, Osc3GranularDensity});
  table.Add(slot::kGrainSize, {Osc1GranularSize, Osc2GranularSize, Osc3GranularSize});
  table.Add(slot::kGrainJitter, {Osc1GranularJitter, Osc2GranularJitter, Osc3GranularJitter});
  table.Add(slot::kGrainPitch, {Osc1GranularPitch, Osc2GranularPitch, Osc3GranularPitch});
  table.Add(slot::kGrainSpread, {Osc1GranularSpread, Osc2GranularSpread, Osc3GranularSpread});
  table.Add(slot::kGrainScan, {Osc1GrainScan, Osc2GrainScan, Osc3GrainScan});
  table.Add(slot::kGrainShimmer, {Osc1GrainShimmer, Osc2GrainShimmer, Osc3GrainShimmer});
  table.Add(slot::kGrainSpray, {Osc1GrainSpray, Osc2GrainSpray, Osc3GrainSpray});
  table.Add(slot::kGrainPosition, {Osc1GranularPosition, Osc2GranularPosition, Osc3GranularPosition});
  table.Add(slot::kOscLevel, {Osc1Level, Osc2Level, Osc3Level});
  table.Add(slot::kOscVelocitySens, {Osc1VelocitySensitivity, Osc2VelocitySensitivity, Osc3VelocitySensitivity});
  table.Add(slot::kOscStereo, {Osc1UnisonStereo, Osc2UnisonStereo, Osc3UnisonStereo});
  table.Add(slot::kOscGlide, {Osc1Glide, Osc2Glide, Osc3Glide});
  table.Add(slot::kOscPan, {Osc1Pan, Osc2Pan, Osc3Pan});
  table.Add(slot::kUnisonCount, {Osc1UnisonVoices, Osc2UnisonVoices, Osc3UnisonVoices});
  table.Add(slot::kUnisonBlend, {Osc1UnisonBlend, Osc2UnisonBlend, Osc3UnisonBlend});
  table.Add(slot::kUnisonSpread, {Osc1UnisonSpread, Osc2UnisonSpread, Osc3UnisonSpread});
  table.Add(slot::kOscRandomPhase, {Osc1RandomPhase, Osc2RandomPhase, Osc3RandomPhase});
  table.Add(slot::kWarpSpread, {Osc1UnisonWarpSpread, Osc2UnisonWarpSpread, Osc3UnisonWarpSpread});
  table.Add(slot::kUnisonWidth, {Osc1UnisonWidth, Osc2UnisonWidth, Osc3UnisonWidth});
  table.Add(slot::kWaveSpread, {Osc1UnisonWtSpread, Osc2UnisonWtSpread, Osc3UnisonWtSpread});
  table.Add(slot::kSpectralSpread, {Osc1SpectralSpread, Osc2SpectralSpread, Osc3SpectralSpread});
  table.Add(slot::kDistortionSpread, {Osc1DistortionSpread, Osc2DistortionSpread, Osc3DistortionSpread});
  table.Add(slot::kUnisonDetune, {Osc1Detune, Osc2Detune, Osc3Detune});
  table.Add(slot::kDetunePower, {Osc1DetuneCurve, Osc2DetuneCurve, Osc3DetuneCurve});
  table.Add(slot::kUnisonRandom, {Osc1UnisonRandom, Osc2UnisonRandom, Osc3UnisonRandom});
  table.Add(slot::kUnisonDrift, {Osc1UnisonDrift, Osc2UnisonDrift, Osc3UnisonDrift});
  table.Add(slot::kUnisonJitter, {Osc1UnisonJitter, Osc2UnisonJitter, Osc3UnisonJitter});
  table.Add(slot::kOscPitch12, {Osc1Pitch12, Osc2Pitch12, Osc3Pitch12});
  table.Add(slot::kSubPitch, {Osc1SubPitch, Osc2SubPitch, Osc3SubPitch});
  table.Add(slot::kOscEqLow, {Osc1EqLow, Osc2EqLow, Osc3EqLow});
  table.Add(slot::kOscEqMid, {Osc1EqMid, Osc2EqMid, Osc3EqMid});
  table.Add(slot::kOscEqHigh, {Osc1EqHigh, Osc2EqHigh, Osc3EqHigh});
  table.Add(slot::kOscEqLowMid, {Osc1EqLoMid, Osc2EqLoMid, Osc3EqLoMid});
  table.Add(slot::kOscEqMidHigh, {Osc1EqMidHi, Osc2EqMidHi, Osc3EqMidHi});
  // From here to `kAllUnisonDrift` each destination stands alone, without an oscillator number.
  // Adding one does not touch the entries of the numbered families, so `UnisonBlend` and
  // `Osc1UnisonBlend` are looked up independently.
  table.Add(slot::kAllVelocitySens, {VelocitySensitivity});
  table.Add(slot::kAllUnisonBlend, {UnisonBlend});
  table.Add(slot::kAllUnisonSpread, {UnisonSpread});
  table.Add(slot::kAllStackPhase, {UnisonStackPhase});
  table.Add(slot::kAllRandomPhase, {GlobalRandomPhase});
  table.Add(slot::kAllUnisonDetune, {Detune});
  table.Add(slot::kAllDetunePower, {UnisonDetuneCurve});
  table.Add(slot::kAllUnisonRandom, {UnisonRandomize});
  table.Add(slot::kAllUnisonDrift, {UnisonDrift});
  // The LFO families list eight names and the envelope families after them six, in ascending
  // number, so that the place in the list matches the slot.
  table.Add(slot::kLfoDepth, {Lfo1Depth, Lfo2Depth, Lfo3Depth, Lfo4Depth, Lfo5Depth, Lfo6Depth, Lfo7Depth, Lfo8Depth});
  table.Add(slot::kLfoRate, {Lfo1Rate, Lfo2Rate, Lfo3Rate, Lfo4Rate, Lfo5Rate, Lfo6Rate, Lfo7Rate, Lfo8Rate});
  table.Add(slot::kLfoPhase, {Lfo1Phase, Lfo2Phase, Lfo3Phase, Lfo4Phase, Lfo5Phase, Lfo6Phase, Lfo7Phase, Lfo8Phase});
  table.Add(slot::kLfoDelay, {Lfo1Delay, Lfo2Delay, Lfo3Delay, Lfo4Delay, Lfo5Delay, Lfo6Delay, Lfo7Delay, Lfo8Delay});
  table.Add(slot::kLfoFadeIn,
            {Lfo1FadeIn, Lfo2FadeIn, Lfo3FadeIn, Lfo4FadeIn, Lfo5FadeIn, Lfo6FadeIn, Lfo7FadeIn, Lfo8FadeIn});
  table.Add(slot::kLfoSmooth,
            {Lfo1Smooth, Lfo2Smooth, Lfo3Smooth, Lfo4Smooth, Lfo5Smooth, Lfo6Smooth, Lfo7Smooth, Lfo8Smooth});
  table.Add(slot::kLfoStereo, {Lfo1StereoPhase, Lfo2StereoPhase, Lfo3StereoPhase, Lfo4StereoPhase, Lfo5StereoPhase,
                               Lfo6StereoPhase, Lfo7StereoPhase, Lfo8StereoPhase});
  table.Add(slot::kEnvRetrigger, {Env1Trigger, Env2Trigger, Env3Trigger, Env4Trigger, Env5Trigger, Env6Trigger});
  table.Add(slot::kEnvSustain, {Env1Sustain, Env2Sustain, Env3Sustain, Env4Sustain, Env5Sustain, Env6Sustain});
  table.Add(slot::kEnvAttack, {Env1Attack, Env2Attack, Env3Attack, Env4Attack, Env5Attack, Env6Attack});
  table.Add(slot::kEnvDecay, {Env1Decay, Env2Decay, Env3Decay, Env4Decay, Env5Decay, Env6Decay});
  table.Add(slot::kEnvRelease, {Env1Release, Env2Release, Env3Release, Env4Release, Env5Release, Env6Release});
  table.Add(slot::kEnvDelay, {Env1Delay, Env2Delay, Env3Delay, Env4Delay, Env5Delay, Env6Delay});
  table.Add(slot::kEnvHold, {Env1Hold, Env2Hold, Env3Hold, Env4Hold, Env5Hold, Env6Hold});
  table.Add(slot::kEnvAttackCurve,
            {Env1AttackCurve, Env2AttackCurve, Env3AttackCurve, Env4AttackCurve, Env5AttackCurve, Env6AttackCurve});
  table.Add(slot::kEnvDecayCurve,
            {Env1DecayCurve, Env2DecayCurve, Env3DecayCurve, Env4DecayCurve, Env5DecayCurve, Env6DecayCurve});
  table.Add(slot::kEnvReleaseCurve, {Env1ReleaseCurve, Env2ReleaseCurve, Env3ReleaseCurve, Env4ReleaseCurve,
                                     Env5ReleaseCurve, Env6ReleaseCurve});
  table.Add(slot::kEnvLoopAmount,
            {Env1LoopAmount, Env2LoopAmount, Env3LoopAmount, Env4LoopAmount, Env5LoopAmount, Env6LoopAmount});
  table.Add(slot::kEnvMix, {Env1Mix, Env2Mix, Env3Mix, Env4Mix, Env5Mix, Env6Mix});
  table.Add(slot::kEnvKeytrack, {Env1Keytrack, Env2Keytrack, Env3Keytrack, Env4Keytrack, Env5Keytrack, Env6Keytrack});
  return table;
}();

}  // namespace

// Callers have to test for -1 before using the result as an index.
int ModDestToEngineSlot(ModDestId destination) { return kSlotTable.Find(destination); }

}  // namespace kvnode
