/*
 * Fills the table rows of the delay, the reverb with its treatments, and the granular effect. Each
 * function passes its rows to the shared TableBuilder, and nothing is kept between the calls. The
 * helpers used for a row decide more than its limits: Time and Frequency also bend the scale, and
 * Shown changes how a value is displayed but not what is stored.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

void DefineDelay(TableBuilder& table) {
  table.Add(kPiDelay, "Pi Delay", Amount(0));
  table.Add(kDelayTime, "Delay Time", Time(314, 1, 4000));
  // The value is the position in this list, so "1/1" is 4, "Pi" is 5 and "1/16" is 6, in a range
  // of 0..13. Sorting the divisions by length would give stored numbers another meaning; a new one
  // belongs at the end.
  table.Add(
      kDelaySync, "Delay Sync",
      Choice({"Off", "1/8", "1/4", "1/2", "1/1", "Pi", "1/16", "1/32", "2/1", "4/1", "1/8T", "1/4T", "1/8D", "1/4D"}));
  // Has the same default and limits as the row for kDelayTime, but sets its own step of 0.01 ms.
  table.Add(kDelayTimeR, "Delay Time R", Time(314, 1, 4000, 0.01));
  table.Add(kDelayRMode, "Delay R Mode", Choice({"Link", "1/2 L", "2/3 L", "3/2 L", "Phi L", "1/Pi L", "Free"}));
  // The limits stay below 1 in both directions, the gain at which a plain feedback loop stops
  // dying away. Negative values invert the signal that is fed back.
  table.Add(kDelayFeedback, "Delay Feedback", Real(0.618, -0.95, 0.95, 0.01));
  table.Add(kDelCrossFb, "Del Cross Fb", Amount(0));
  table.Add(kDelayPingPong, "Delay PingPong", Switch(kOff));
  table.Add(kDelayDamp, "Delay Damp", Amount(0));
  table.Add(kDelayFilter, "Delay Filter", Choice({"LP", "HP", "BP"}));
  table.Add(kDelayDrive, "Delay Drive", Amount(0));
  table.Add(kDelayFlutter, "Delay Flutter", Amount(0));
  table.Add(kDelDiffusion, "Del Diffusion", Amount(0));
  table.Add(kDelHaas, "Del Haas", Real(0, -50, 50, 0.1, "ms"));
  table.Add(kDelDuck, "Del Duck", Amount(0));
  table.Add(kDelReverse, "Del Reverse", Switch(kOff));
  table.Add(kDelayHold, "Delay Hold", Switch(kOff));
  table.Add(kDelaySacred, "Delay Sacred", Choice({"Free", "Phi", "Pi", "Steps", "Tesla"}));
  table.Add(kDelPhiMod, "Del Phi Mod", Amount(0));
  table.Add(kDelFibLattice, "Del Fib Lattice", Amount(0));
}

void DefineReverb(TableBuilder& table) {
  table.Add(kFibReverb, "Fib Reverb", Amount(0));
  table.Add(kRevAlgorithm, "Rev Algorithm", Choice({"Custom", "Plate", "Hall", "Room", "Spring"}));
  table.Add(
      kRevSacred, "Rev Sacred",
      Choice({"Gardner", "Fibonacci", "Pi", "Phi", "Tesla", "Primes", "Cymatic", "Cathedral", "Garage", "Bathroom"}));
  table.Add(kRevMatrix, "Rev Matrix", Choice({"Hadamard", "Householder"}));
  table.Add(kRevSize, "Rev Size", Amount(0.618));
  table.Add(kRevRoom, "Rev Room", Real(1, 0.25, 6, 0.01, "x"));
  table.Add(kRevPreDelay, "Rev Pre-Delay", Time(0, 0, 300, 0.1));
  table.Add(kRevDiffusion, "Rev Diffusion", Amount(0.571));
  table.Add(kRevWidth, "Rev Width", Real(1, 0, 2, 0.01));
  table.Add(kRevDamp, "Rev Damp", Amount(0.382));
  table.Add(kRevDampLo, "Rev Damp Lo", Amount(0));
  table.Add(kRevLowDecay, "Rev Low Decay", Real(1, 0.1, 2, 0.01, "x"));
  // Shown sets only the display, so the stored value remains a linear gain. Its upper limit and
  // default, 1, is 0 dB, and its lower limit, 0.5, is about -6 dB: this row can cut but not boost.
  table.Add(kRevMidGain, "Rev Mid Gain", Shown(ParamDisplay::GainDb, Real(1, 0.5, 1, 0.01)));
  table.Add(kRevHighDecay, "Rev High Decay", Real(1, 0.1, 2, 0.01, "x"));
  // The low cut starts at its lowest frequency and the high cut below at its highest, so by
  // default both sit at the outer ends of their ranges.
  table.Add(kRevPreLowCut, "Rev PreLowCut", Frequency(20, 20, 2000));
  table.Add(kRevPreHighCut, "Rev PreHighCut", Frequency(20000, 200, 20000));
  table.Add(kRevPostTilt, "Rev PostTilt", Decibels(0, -12, 12));
  table.Add(kReverbMod, "Reverb Mod", Amount(0));
  // Rate would fix the step at 0.01, which is more than the minimum of 0.004, so the row is
  // written out with a step of 0.001. The minimum stays above 0 for the exponential shape.
  table.Add(kRevModRate, "Rev Mod Rate", Real(0.25, 0.004, 8, 0.001, "Hz", ParamShape::Exponential));
  table.Add(kRevIrMix, "Rev IR Mix", Amount(0));
}

void DefineReverbTreatments(TableBuilder& table) {
  table.Add(kRevShimmer, "Rev Shimmer", Amount(0));
  // Moves in half semitones; the default of 12 is one octave up.
  table.Add(kShimmerPitch, "Shimmer Pitch", Real(12, -24, 24, 0.5, "st"));
  table.Add(kRevDuck, "Rev Duck", FineAmount(0));
  table.Add(kRevDuckThr, "Rev Duck Thr", Decibels(-30, -60, 0));
  table.Add(kRevGate, "Rev Gate", Amount(0));
  table.Add(kRevGateMs, "Rev Gate Ms", Real(200, 30, 800, 1, "ms"));
  table.Add(kRevGateThr, "Rev Gate Thr", Amount(0.05));
  // Made from a list, so its kind is Enum, while the Switch below has the kind Bool.
  table.Add(kRevReverse, "Rev Reverse", Choice(OffOn()));
  table.Add(kReverbHold, "Reverb Hold", Switch(kOff));
}

void DefineGranular(TableBuilder& table) {
  table.Add(kGranMix, "Gran Mix", Amount(0));
  // Density is signed: the range runs through 0 to -100, and the default of 50 lies on the
  // positive side.
  table.Add(kGranDensity, "Gran Density", Real(50, -100, 100, 0.1, "g/s"));
  table.Add(kGranSize, "Gran Size", Time(200, 5, 500));
  table.Add(kGranPitch, "Gran Pitch", Real(0, -24, 24, 0.1, "st"));
  table.Add(kGranSpread, "Gran Spread", Amount(1));
  table.Add(kGranPos, "Gran Pos", FineAmount(0.1));
  table.Add(kGranJitter, "Gran Jitter", Amount(0.4));
  table.Add(kGranFreeze, "Gran Freeze", Switch(kOff));
  table.Add(kGranShape, "Gran Shape", Choice({"Hann", "Gauss", "Rect", "Tukey", "Triangle"}));
  // Twelve texts give the range 0..11, with "Off" as the default because it is first.
  table.Add(
      kGranPq, "Gran PQ",
      Choice({"Off", "Chrom", "Major", "Minor", "P-Maj", "P-Min", "Whole", "Fib", "Octave", "Tesla", "Pi", "PhiArc"}));
  table.Add(kGranReverse, "Gran Reverse", Amount(0));
  table.Add(kGranStretch, "Gran Stretch", Real(1, 0, 2, 0.01));
  // Begins at 0 Hz, so it uses Real and not Rate, whose exponential shape needs a minimum above 0.
  table.Add(kGranWLfoHz, "Gran W LFO Hz", Real(0, 0, 10, 0.01, "Hz"));
  table.Add(kGranWLfoDep, "Gran W LFO Dep", Amount(0));
  table.Add(kGranLpHz, "Gran LP Hz", Frequency(20000, 200, 20000));
  table.Add(kGranSpawn, "Gran Spawn", Choice({"Even", "Fib", "Phi", "Pi"}));
  table.Add(kGranSpray, "Gran Spray", Amount(0));
  table.Add(kGranScrub, "Gran Scrub", SignedAmount(0));
  table.Add(kGranShimmer, "Gran Shimmer", Amount(0));
  table.Add(kGranTexture, "Gran Texture", Amount(0));
}

}  // namespace

void DefineSpaceParams(TableBuilder& table) {
  DefineDelay(table);
  DefineReverb(table);
  DefineReverbTreatments(table);
  DefineGranular(table);
}

}  // namespace param_table
