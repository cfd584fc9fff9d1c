/*
 * Describes the filters: first the settings they share, then a full set for each member of the
 * filter family. For each filter the loop adds the response, the inputs, the settings specific to
 * certain models and the filter's own envelope. All filters use the same ids from kFilterIds, and
 * the Member tells them apart. The first filter often differs in name, display or default, which
 * is what the many IsFirst checks select.
 */
#include "model/params/param_families.h"
#include "model/params/table/table_builder.h"
#include "model/params/table/topics.h"

namespace param_table {
namespace {

Texts Polarities() { return {"Pos +", "Neg -"}; }

void DefineResponse(const Member& filter) {
  // The first filter has an unnumbered name, and the others put their number in place of the #, as
  // in "F2 Model". The model list is common to all filters, so a position means the same model in
  // each of them.
  filter.Add(kFilterIds.model, filter.IsFirst() ? "Filter Model" : "F# Model",
             Choice({"SVF", "Ladder", "Comb",   "Formant", "Diode", "SVF2x", "Smooth", "Acid", "Scream",
                     "Fib", "Fib+",   "FibInv", "φ",       "ΦPow",  "369",   "369+",   "π",    "πDig",
                     "√2",  "√3",     "√5",     "Lucas",   "Prime", "Morph", "Phaser"}));
  // Only the wording of the sixth entry depends on the filter. Both spellings have to stay at
  // position 5 so that a value means the same type everywhere.
  filter.Add(kFilterIds.type, filter.IsFirst() ? "Filter Type" : "F# Type",
             Choice({"LP", "HP", "BP", "Notch", "Peak", filter.IsFirst() ? "AllPass" : "AP"}));
  // The two lists differ just in the space before dB; their positions must keep matching.
  filter.Add(kFilterIds.slope, filter.IsFirst() ? "Filter Slope" : "F# Slope",
             filter.IsFirst() ? Choice({"12 dB", "24 dB"}) : Choice({"12dB", "24dB"}));
  // The range and default are equal for every filter, and only the way the value is displayed
  // changes. The default of 20000 Hz is also the upper limit.
  filter.Add(kFilterIds.cutoff, filter.IsFirst() ? "Filter Cutoff" : "F# Cutoff",
             Shown(filter.IsFirst() ? ParamDisplay::Cutoff : ParamDisplay::Plain, Frequency(20000, 20, 20000)));
  filter.Add(kFilterIds.resonance, filter.IsFirst() ? "Filter Res" : "F# Res",
             Shown(filter.IsFirst() ? ParamDisplay::FilterRes : ParamDisplay::Plain, Amount(0)));
  filter.Add(kFilterIds.drive, filter.IsFirst() ? "Filter Drive" : "F# Drive", Amount(0));
  filter.Add(kFilterIds.keyTrack, filter.IsFirst() ? "Filter Keytrack" : "F# KeyTrk",
             Shown(ParamDisplay::SignedPercent, SignedAmount(0)));
  filter.Add(kFilterIds.mix, "F# Mix", Amount(1));
  filter.Add(kFilterIds.crossFm, "F# CrossFm", Amount(0));
}

void DefineInputs(const Member& filter) {
  // IsFirst serves directly as the default, so this input is switched on for the first filter and
  // off for the rest.
  filter.Add(kFilterIds.miniAndNoiseBind, "Mini+Nz→F#", Switch(filter.IsFirst()));
  filter.Add(kFilterIds.samplerBind, "Samp→F#", Switch(kOff));
}

// These settings are added for every filter whichever model is selected, so their ids exist in the
// table even while the current model has no use for them.
void DefineModelSettings(const Member& filter) {
  filter.Add(kFilterIds.svfMorph, filter.IsFirst() ? "SVF Morph" : "F# SVF Morph", Amount(0));
  filter.Add(kFilterIds.combFeedback, filter.IsFirst() ? "Comb Feedback" : "F# Comb FB", Real(0.7, 0, 0.99, 0.01));
  filter.Add(kFilterIds.combDamp, filter.IsFirst() ? "Comb Damp" : "F# Comb Damp", Amount(0.5));
  filter.Add(kFilterIds.combCross, filter.IsFirst() ? "Comb Cross" : "F# Comb Cross", Real(0, 0, 0.95, 0.01));
  filter.Add(kFilterIds.combPolarity, filter.IsFirst() ? "Comb Polarity" : "F# Comb Polarity", Choice(Polarities()));
  filter.Add(kFilterIds.vowel, filter.IsFirst() ? "Formant Vowel" : "F# Vowel", Choice({"A", "E", "I", "O", "U"}));
  filter.Add(kFilterIds.vowelMorph, filter.IsFirst() ? "Vowel Morph" : "Filter # Vowel Morph", Amount(0));
  filter.Add(kFilterIds.formantY, "F# Formant Y", Amount(0.5));
  filter.Add(kFilterIds.phaserPolarity, "F# Phaser Pol", Choice(Polarities()));
}

void DefineEnvelope(const Member& filter) {
  filter.Add(kFilterIds.envAmount, filter.IsFirst() ? "Filter Env Amt" : "F# Env Amt", SignedAmount(0));
  filter.Add(kFilterIds.envDelay, "F# Env Dly", Milliseconds(0, 0, 2000));
  filter.Add(kFilterIds.envAttack, "F# Env Atk", Milliseconds(0, 0, 2000));
  filter.Add(kFilterIds.envHold, "F# Env Hold", Milliseconds(0, 0, 2000));
  // Both variants allow 1 to 2000 ms. The first filter starts at 233 ms and uses the Time
  // description, the others start at 200 ms.
  filter.Add(kFilterIds.envDecay, filter.IsFirst() ? "Filter Env Dec" : "F# Env Dec",
             filter.IsFirst() ? Time(233, 1, 2000) : Milliseconds(200, 1, 2000));
  filter.Add(kFilterIds.envSustain, "F# Env Sus", Percent(0));
  filter.Add(kFilterIds.envRelease, "F# Env Rel", Milliseconds(100, 0, 2000));
  filter.Add(kFilterIds.envAttackPower, "F# Env Atk Pow", SignedAmount(0));
  filter.Add(kFilterIds.envDecayPower, "F# Env Dec Pow", SignedAmount(0.1));
  filter.Add(kFilterIds.envReleasePower, "F# Env Rel Pow", SignedAmount(0.1));
}

void DefineSharedSettings(TableBuilder& table) {
  table.Add(kFilterRouting, "Filter Routing", Choice({"Serial", "Parallel", "Split"}));
  // The entries are texts and the value is a position, so choosing "528" yields 5, not 528. Code
  // that needs the number has to translate it.
  table.Add(kSolfeggioLock, "Solfeggio Lock",
            Choice({"Off", "174", "285", "396", "417", "528", "639", "741", "852", "963"}));
  table.Add(kPhiQLadder, "Phi Q Ladder", Choice({"Off", "Phi", "Fib"}));
}

}  // namespace

void DefineFilterParams(TableBuilder& table) {
  // The shared settings are added once, outside the loop, because their ids belong to no single
  // filter.
  DefineSharedSettings(table);
  for (const Member& filter : table.Members(kFilterIds.kCount)) {
    DefineResponse(filter);
    DefineInputs(filter);
    DefineModelSettings(filter);
    DefineEnvelope(filter);
  }
}

}  // namespace param_table
