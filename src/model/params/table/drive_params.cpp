/*
 * Describes the controls of the distortion, its three-band variant, the bitcrusher and the ring
 * modulator. DefineDriveParams runs the four helpers on one table, and the table is the only thing
 * they write to. Single settings go straight to the table, while settings repeated per band go
 * through a Member, which supplies the band's index and its label for the # in the name. The
 * distortion and its bands draw on the same list of types, so the two sections have to be changed
 * together.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

Texts DistortionTypes() {
  // A type's position in this list is its parameter value. Inserting or reordering entries would
  // therefore give stored values a new meaning, both in the main selector and in the band
  // selectors; appending leaves the old positions alone.
  return {"Tanh",    "SoftClip", "HardClip", "Cubic",    "Fold",     "Bitcrush",
          "FibTanh", "Tesla369", "Tape",     "FibStack", "Sin Fold", "Tri Fold"};
}

void DefineDistortion(TableBuilder& table) {
  table.Add(kTeslaDist, "Tesla Dist", SignedAmount(0));
  table.Add(kDistMix, "Dist Mix", Amount(0));
  table.Add(kDistType, "Dist Type", Choice(DistortionTypes()));
  table.Add(kDistTone, "Dist Tone", Amount(1));
  table.Add(kDistBias, "Dist Bias", Real(0, -0.5, 0.5, 0.001));
  table.Add(kDistSacred, "Dist Sacred", Choice(SacredVariants()));
  table.Add(kDistOs, "Dist OS", Choice({"1x", "2x", "4x", "Auto"}, "2x"));
  table.Add(kDistMode, "Dist Mode", Choice(StereoModes()));
  table.Add(kDistAutoGain, "Dist AutoGain", Choice(OffOn()));
  table.Add(kDistSafePeak, "Dist SafePeak", Choice(OffOn()));
  table.Add(kDistFilter, "Dist Filter", Choice({"None", "LP", "HP", "BP"}));
  table.Add(kDistFCutoff, "Dist F Cutoff", Frequency(1000, 20, 20000));
  table.Add(kDistFRes, "Dist F Res", FineAmount(0));
  table.Add(kDistFBlend, "Dist F Blend", FineAmount(1));
  table.Add(kDistFPre, "Dist F Pre", Switch(kOff));
}

void DefineDistortionBands(TableBuilder& table) {
  table.Add(kDistMbMode, "Dist MB Mode", Choice(BandModes()));
  // The two crossover ranges overlap from 200 to 1500 Hz, so the ranges alone do not keep the low
  // split below the high one.
  table.Add(kDistXLo, "Dist X-Lo", Frequency(250, 80, 1500));
  table.Add(kDistXHi, "Dist X-Hi", Frequency(3000, 200, 16000));
  for (const Member& band : table.Members({"Lo", "Mid", "Hi"})) {
    // Offsetting the Lo id by the band index works only while the Lo, Mid and Hi ids of a setting
    // are consecutive and in this order. Mid has index 1 and so gets kDistLoDrive + 1 under the
    // name "Dist Mid Drive".
    band.Add(kDistLoDrive + band.Index(), "Dist # Drive", FineAmount(0));
    band.Add(kDistLoMix + band.Index(), "Dist # Mix", FineAmount(1));
    // The extra first entry moves every type up by one compared with Dist Type: Fold is 4 there
    // but 5 here, and 0 means Same.
    band.Add(kDistLoType + band.Index(), "Dist # Type", Choice(WithFirst("Same", DistortionTypes())));
  }
}

void DefineBitcrusher(TableBuilder& table) {
  table.Add(kCrushMix, "Crush Mix", Amount(0));
  table.Add(kCrushSr, "Crush SR", Amount(0));
  table.Add(kBitCrush, "Bit Crush", Amount(0));
  table.Add(kCrushSacred, "Crush Sacred", Choice({"Free", "FibBits", "PiRate", "PhiMix"}));
  table.Add(kCrushDrive, "Crush Drive", Amount(0));
  table.Add(kCrushDither, "Crush Dither", Amount(0));
  table.Add(kCrushFilterHz, "Crush Filter Hz", Frequency(20000, 20, 20000));
  table.Add(kCrushFiltType, "Crush Filt Type", Choice({"LP", "HP"}));
  table.Add(kCrushTilt, "Crush Tilt", SignedAmount(0));
  table.Add(kCrushStereo, "Crush Stereo", Amount(0));
  table.Add(kCrushDc, "Crush DC", Real(0, -0.5, 0.5, 0.001));
  table.Add(kCrushHold, "Crush Hold", Choice({"ZOH", "Linear"}));
  table.Add(kCrushAsym, "Crush Asym", SignedAmount(0));
  table.Add(kCrushAa, "Crush AA", Switch(kOff));
  table.Add(kCrushNs, "Crush NS", Amount(0));
}

void DefineRingModulator(TableBuilder& table) {
  table.Add(kRingMix, "Ring Mix", Amount(0));
  table.Add(kRingFreq, "Ring Freq", Frequency(440, 20, 8000));
  table.Add(kRingSacred, "Ring Sacred", Choice({"Free", "+Phi", "+Pi", "Fib", "Tesla369", "Tesla-Trk"}));
  table.Add(kRingShape, "Ring Shape", Choice({"Sine", "Tri", "Square", "Saw"}));
  table.Add(kRingShifter, "Ring Shifter", Choice({"Ring", "SSB-Up", "SSB-Down"}));
  table.Add(kRingHpHz, "Ring HP Hz", Frequency(10, 10, 2000));
  table.Add(kRingStereo90, "Ring Stereo 90", Amount(0));
  table.Add(kRingEnv, "Ring Env", Amount(0));
  table.Add(kRingSub, "Ring Sub", Amount(0));
  table.Add(kRingBell, "Ring Bell", Amount(0));
}

}  // namespace

void DefineDriveParams(TableBuilder& table) {
  DefineDistortion(table);
  DefineDistortionBands(table);
  DefineBitcrusher(table);
  DefineRingModulator(table);
}

}  // namespace param_table
