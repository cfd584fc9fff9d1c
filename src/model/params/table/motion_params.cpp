/*
 * Describes the modulation effects: chorus, flanger, phaser, tremolo and a three-band rotary
 * effect. DefineMotionParams calls one helper per effect on the same table. The small functions at
 * the top return the choice lists that several effects have in common, so changing one of them
 * changes every selector built from it. Depth, mix and feedback are not on one scale throughout:
 * some effects use fractions and others percent.
 */
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"
#include "model/params/table/value_lists.h"

namespace param_table {
namespace {

// Chorus, flanger, phaser and tremolo all take their sync selector from this list. A value is a
// position, so "1/4" is 3 in each of them, and an entry inserted in the middle would shift the
// later ones in all four.
Texts EffectSyncDivisions() { return {"Free", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1"}; }

Texts EffectLfoShapes() { return {"Sine", "Tri", "Square", "S&H"}; }

// Used by the tremolo and by each rotary band, so a new shape becomes selectable in both effects.
Texts TremoloShapes() { return {"Sine", "Triangle", "Square", "Saw Up", "Saw Down", "Random"}; }

void DefineChorus(TableBuilder& table) {
  table.Add(kChorusMix, "Chorus Mix", Amount(0));
  table.Add(kChorusRate, "Chorus Rate", Rate(1, 0.01, 10));
  table.Add(kChoSync, "Cho Sync", Choice(EffectSyncDivisions()));
  table.Add(kChorusDepth, "Chorus Depth", Amount(0));
  table.Add(kChorusDelay, "Chorus Delay", Real(10, 1, 40, 0.1, "ms"));
  // Feedback is in percent here, so 10 is a tenth. The flanger below covers the same span as a
  // fraction, from -0.95 to 0.95, and the two must not be read with the same scaling.
  table.Add(kChorusFeedback, "Chorus Feedback", Real(10, -95, 95, 0.1, "%"));
  table.Add(kChorusVoices, "Chorus Voices", Whole(2, 1, 8));
  table.Add(kChorusSpread, "Chorus Spread", Amount(0.618));
  table.Add(kChorusStereo, "Chorus Stereo", Real(0, -20, 20, 0.01, "ms"));
  table.Add(kChorusBbd, "Chorus BBD", FineAmount(0));
  table.Add(kChorusBrilliance, "Chorus Brilliance", Amount(0));
  table.Add(kChorusEnsemble, "Chorus Ensemble", Choice({"Manual", "Vintage I", "Vintage II", "Spatial", "Ensemble"}));
  table.Add(kChorusSacred, "Chorus Sacred", Choice({"Linear", "Fib", "Phi", "Pi"}));
  table.Add(kChoTzf, "Cho TZF", Amount(0));
  table.Add(kChoLfoShape, "Cho LFO Shape", Choice(EffectLfoShapes()));
  table.Add(kChoWidth, "Cho Width", Amount(1));
  table.Add(kChoWow, "Cho Wow", Amount(0));
  table.Add(kChoFlutter, "Cho Flutter", Amount(0));
  table.Add(kChoTone, "Cho Tone", SignedAmount(0));
}

void DefineFlanger(TableBuilder& table) {
  table.Add(kFlangerMix, "Flanger Mix", Amount(0));
  table.Add(kFlangerRate, "Flanger Rate", Rate(0.618, 0.01, 10));
  table.Add(kFlgSync, "Flg Sync", Choice(EffectSyncDivisions()));
  table.Add(kFlangerDepth, "Flanger Depth", Amount(0));
  table.Add(kFlangerCenter, "Flanger Center", Real(3.14159, 0.5, 80, 0.01, "ms"));
  table.Add(kFlangerFb, "Flanger FB", Real(0, -0.95, 0.95, 0.01));
  // The flanger has just two shapes and keeps its own list. Sine and Tri sit at positions 0 and 1,
  // as they do in EffectLfoShapes.
  table.Add(kFlgLfoShape, "Flg LFO Shape", Choice({"Sine", "Tri"}));
  table.Add(kFlangerTzf, "Flanger TZF", Switch(kOff));
  table.Add(kFlangerStereo, "Flanger Stereo", Real(0.333, 0, 0.5, 0.001));
  table.Add(kFlangerBarber, "Flanger Barber", Real(0, -100, 100, 0.1, "%"));
  table.Add(kFlangerSacred, "Flanger Sacred", Choice(SacredVariants()));
}

void DefinePhaser(TableBuilder& table) {
  table.Add(kPhaserMix, "Phaser Mix", Amount(0));
  table.Add(kPhaserRate, "Phaser Rate", Rate(0.618, 0.01, 10));
  table.Add(kPhsSync, "Phs Sync", Choice(EffectSyncDivisions()));
  table.Add(kPhaserDepth, "Phaser Depth", Amount(0));
  table.Add(kPhaserCenter, "Phaser Center", Frequency(894, 20, 16000));
  table.Add(kPhaserFb, "Phaser FB", SignedAmount(0));
  // The digits are texts. The default "6" is stored as position 2 and "24" as 5, so the number of
  // stages has to be looked up from the value.
  table.Add(kPhaserStages, "Phaser Stages", Choice({"2", "4", "6", "8", "12", "24"}, "6"));
  table.Add(kPhsLfoShape, "Phs LFO Shape", Choice(EffectLfoShapes()));
  table.Add(kPhsDrive, "Phs Drive", Amount(0));
  table.Add(kPhsManual, "Phs Manual", Amount(0));
  table.Add(kPhsWetPan, "Phs Wet Pan", SignedAmount(0));
  table.Add(kPhaserStereo, "Phaser Stereo", Real(0, 0, 0.5, 0.001));
  table.Add(kPhaser3D, "Phaser 3D", Amount(0));
  table.Add(kPhsHpHz, "Phs HP Hz", Frequency(10, 10, 2000));
  table.Add(kPhsMS, "Phs M/S", Amount(0));
  table.Add(kPhaserSacred, "Phaser Sacred", Choice(SacredVariants()));
}

void DefineTremolo(TableBuilder& table) {
  table.Add(kTremoloMix, "Tremolo Mix", Percent(0));
  table.Add(kTremoloRate, "Tremolo Rate", Rate(4, 0.05, 20));
  table.Add(kTremoloSync, "Tremolo Sync", Choice(EffectSyncDivisions()));
  table.Add(kTremoloDepth, "Tremolo Depth", Percent(50));
  table.Add(kTremoloShape, "Tremolo Shape", Choice(TremoloShapes()));
  table.Add(kTremoloStereo, "Tremolo Stereo", Percent(0));
  table.Add(kTremoloRetrig, "Tremolo Retrig", Switch(kOff));
  table.Add(kTremoloVibrato, "Tremolo Vibrato", Cents(0, 0, 100));
}

void DefineRotary(TableBuilder& table) {
  table.Add(kRotaryMix, "Rotary Mix", Percent(0));
  // The crossover ranges overlap between 500 and 1000 Hz, so a low split of 900 Hz with a high
  // split of 600 Hz lies within the limits.
  table.Add(kRotaryLoX, "Rotary Lo X", Frequency(250, 40, 1000));
  table.Add(kRotaryHiX, "Rotary Hi X", Frequency(2000, 500, 12000));
  table.Add(kRotaryWidth, "Rotary Width", Percent(70));
  table.Add(kRotaryDoppler, "Rotary Doppler", Percent(50));

  // Defaults for the low, mid and high band, read by band index. Their order must match the labels
  // passed to Members: index 1 gives the mid band 1.4 Hz and a depth of 60 percent.
  constexpr std::array kDefaultRatesHz{0.7, 1.4, 5.8};
  constexpr std::array kDefaultDepths{40, 60, 80};
  for (const Member& band : table.Members({"Lo", "Mid", "Hi"})) {
    // For each of the five settings, the ids of the three bands must be consecutive, since the
    // index is added to the Lo id.
    band.Add(kRotaryLoShape + band.Index(), "Rotary # Shape", Choice(TremoloShapes()));
    band.Add(kRotaryLoRate + band.Index(), "Rotary # Rate", Rate(kDefaultRatesHz[band.Index()], 0.05, 20));
    band.Add(kRotaryLoDepth + band.Index(), "Rotary # Depth", Percent(kDefaultDepths[band.Index()]));
    band.Add(kRotaryLoDelay + band.Index(), "Rotary # Delay", Milliseconds(0, 0, 2000));
    band.Add(kRotaryLoLevel + band.Index(), "Rotary # Level", Decibels(0, -12, 12));
  }
}

}  // namespace

void DefineMotionParams(TableBuilder& table) {
  DefineChorus(table);
  DefineFlanger(table);
  DefinePhaser(table);
  DefineTremolo(table);
  DefineRotary(table);
}

}  // namespace param_table
