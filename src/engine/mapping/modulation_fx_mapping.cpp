/*
 * Turns the knobs of the chorus, flanger, phaser, tremolo, rotary and ring modulator into the
 * settings those effects run on. Constant tables pair a parameter with a field, a rule for its
 * modulation and a scale, and MapModulationEffects applies them to the FxParams it is given. Four
 * effects can lock their rate to the tempo, so their rates have no rows: FxSyncedRateHz works them
 * out from the sync choice once the tables are done.
 */
#include "engine/mapping/fx_mapping.h"
#include "engine/mapping/mapping_table.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kDeepestChorusMs = 15;
// By sync choice, after "Off": 1/16, 1/8, 1/4, 1/2, one bar, two bars.
constexpr float kSyncBeats[] = {0.25f, 0.5f, 1, 2, 4, 8};

// Mod rows move the value along the knob's travel first and scale it afterwards, so a feedback of
// 40 that modulation brings to 60 is stored as 0.6. Plain rows such as the shape take no offset.
// The field's type settles the conversion: a bool is on from 0.5, and an int or enum drops the
// fraction.
constexpr std::tuple kChorusTable{
    MapRow{kChorusMix, Add, &ChorusSettings::mix},
    MapRow{kChorusDepth, Mod, &ChorusSettings::depthMs, kDeepestChorusMs},
    MapRow{kChorusDelay, Mod, &ChorusSettings::delayMs},
    MapRow{kChorusVoices, Mod, &ChorusSettings::voices},
    MapRow{kChorusSpread, Add, &ChorusSettings::spread},
    MapRow{kChorusFeedback, Mod, &ChorusSettings::feedback, kFromPercent},
    MapRow{kChorusBrilliance, Mod, &ChorusSettings::brilliance},
    MapRow{kChorusBbd, Mod, &ChorusSettings::bbd},
    MapRow{kChorusStereo, Mod, &ChorusSettings::stereoMs},
    MapRow{kChoTzf, Add, &ChorusSettings::throughZero},
    MapRow{kChoLfoShape, Plain, &ChorusSettings::shape},
    MapRow{kChoWidth, Add, &ChorusSettings::width},
    MapRow{kChoWow, Mod, &ChorusSettings::wow},
    MapRow{kChoFlutter, Mod, &ChorusSettings::flutter},
    MapRow{kChoTone, Mod, &ChorusSettings::tone},
    MapRow{kChorusSacred, Plain, &ChorusSettings::sacred},
    MapRow{kChorusEnsemble, Plain, &ChorusSettings::ensemble},
};

constexpr std::tuple kFlangerTable{
    MapRow{kFlangerMix, Add, &FlangerSettings::mix},
    MapRow{kFlangerDepth, Add, &FlangerSettings::depth},
    MapRow{kFlangerFb, Mod, &FlangerSettings::feedback},
    MapRow{kFlangerCenter, Mod, &FlangerSettings::centerMs},
    MapRow{kFlangerTzf, Plain, &FlangerSettings::throughZero},
    MapRow{kFlangerBarber, Mod, &FlangerSettings::barber, kFromPercent},
    MapRow{kFlangerStereo, Mod, &FlangerSettings::stereoCycles},
    MapRow{kFlgLfoShape, Plain, &FlangerSettings::shape},
    MapRow{kFlangerSacred, Plain, &FlangerSettings::sacred},
};

constexpr std::tuple kPhaserTable{
    MapRow{kPhaserMix, Add, &PhaserSettings::mix},
    MapRow{kPhaserDepth, Add, &PhaserSettings::depth},
    MapRow{kPhaserFb, Mod, &PhaserSettings::feedback},
    MapRow{kPhaserCenter, Mod, &PhaserSettings::centerHz},
    MapRow{kPhaserStages, Plain, &PhaserSettings::stagesChoice},
    MapRow{kPhaserStereo, Mod, &PhaserSettings::stereoCycles},
    MapRow{kPhsLfoShape, Plain, &PhaserSettings::shape},
    MapRow{kPhsDrive, Add, &PhaserSettings::drive},
    MapRow{kPhsManual, Add, &PhaserSettings::manual},
    MapRow{kPhsWetPan, Mod, &PhaserSettings::wetPan},
    MapRow{kPhsHpHz, Mod, &PhaserSettings::highPassHz},
    MapRow{kPhsMS, Mod, &PhaserSettings::midSide},
    MapRow{kPhaser3D, Mod, &PhaserSettings::threeD},
    MapRow{kPhaserSacred, Plain, &PhaserSettings::sacred},
};

// In the Add rows the percentage is scaled before the offset is added: a mix of 50 becomes 0.5,
// and an offset of 0.7 would make it 1.2, which is held at 1. Such an offset therefore counts in
// fractions, not in percent.
constexpr std::tuple kTremoloTable{
    MapRow{kTremoloMix, Add, &TremoloSettings::mix, kFromPercent},
    MapRow{kTremoloDepth, Add, &TremoloSettings::depth, kFromPercent},
    MapRow{kTremoloStereo, Add, &TremoloSettings::stereo, kFromPercent},
    MapRow{kTremoloVibrato, Mod, &TremoloSettings::vibratoCents},
    MapRow{kTremoloShape, Plain, &TremoloSettings::shape},
    MapRow{kTremoloRetrig, Plain, &TremoloSettings::retrigger},
};

constexpr std::tuple kRotaryTable{
    MapRow{kRotaryMix, Add, &RotarySettings::mix, kFromPercent},
    MapRow{kRotaryLoX, Mod, &RotarySettings::crossoverLowHz},
    MapRow{kRotaryHiX, Mod, &RotarySettings::crossoverHighHz},
    MapRow{kRotaryWidth, Add, &RotarySettings::width, kFromPercent},
    MapRow{kRotaryDoppler, Add, &RotarySettings::doppler, kFromPercent},
};

// One table serves the three bands. ApplyTableToEach uses the same number to pick the id and the
// band, so each row must list low, mid and high in that order: member 2 reads kRotaryHiRate and
// writes bands[2].rateHz.
constexpr std::tuple kRotorTable{
    MapRow{std::array{kRotaryLoShape, kRotaryMidShape, kRotaryHiShape}, Plain, &RotorSettings::shape},
    MapRow{std::array{kRotaryLoRate, kRotaryMidRate, kRotaryHiRate}, Mod, &RotorSettings::rateHz},
    MapRow{std::array{kRotaryLoDepth, kRotaryMidDepth, kRotaryHiDepth}, Add, &RotorSettings::depth, kFromPercent},
    MapRow{std::array{kRotaryLoDelay, kRotaryMidDelay, kRotaryHiDelay}, Mod, &RotorSettings::delayMs},
    MapRow{std::array{kRotaryLoLevel, kRotaryMidLevel, kRotaryHiLevel}, Mod, &RotorSettings::levelDb},
};

constexpr std::tuple kRingModTable{
    // Every bus reads this one frequency, and its modulation stays within the knob's range of 20 Hz up, so no bus
    // keeps a value of its own below that.
    MapRow{kRingMix, Add, &RingModSettings::mix},           MapRow{kRingFreq, Mod, &RingModSettings::frequencyHz},
    MapRow{kRingSacred, Plain, &RingModSettings::sacred},   MapRow{kRingShape, Plain, &RingModSettings::shape},
    MapRow{kRingShifter, Plain, &RingModSettings::shifter}, MapRow{kRingHpHz, Mod, &RingModSettings::highPassHz},
    MapRow{kRingStereo90, Mod, &RingModSettings::stereo90}, MapRow{kRingEnv, Add, &RingModSettings::envelope},
    MapRow{kRingSub, Mod, &RingModSettings::sub},           MapRow{kRingBell, Mod, &RingModSettings::bell},
};

// At 120 BPM a choice of 3 is one beat, so the rate is 120 / 60 / 1 = 2 Hz; a choice of 5 is four
// beats and gives 0.5 Hz. A bar counts as four beats here whatever the time signature. With sync
// on, the rate knob and its modulation are not read.
float FxSyncedRateHz(const ParamReader& in, ParamId rate, ParamId sync, float tempoBpm) {
  // 0 is "Off" and has no entry in kSyncBeats, hence the index of choice - 1; the highest choice
  // it covers is 6.
  const int choice = in.Int(sync);
  return choice > 0 ? tempoBpm / 60 / kSyncBeats[choice - 1] : in.Modulated(rate);
}

}  // namespace

void MapModulationEffects(const ParamReader& in, float tempoBpm, FxParams& fx) {
  ApplyTable(kChorusTable, in, fx.chorus);
  ApplyTable(kFlangerTable, in, fx.flanger);
  ApplyTable(kPhaserTable, in, fx.phaser);
  ApplyTable(kTremoloTable, in, fx.tremolo);
  ApplyTable(kRotaryTable, in, fx.rotary);
  ApplyTableToEach(kRotorTable, in, fx.rotary.bands);
  ApplyTable(kRingModTable, in, fx.ringMod);

  // A change of tempo reaches these rates because ParamMapper counts the tempo among the inputs
  // that make its passes run again.
  fx.chorus.rateHz = FxSyncedRateHz(in, kChorusRate, kChoSync, tempoBpm);
  fx.flanger.rateHz = FxSyncedRateHz(in, kFlangerRate, kFlgSync, tempoBpm);
  fx.phaser.rateHz = FxSyncedRateHz(in, kPhaserRate, kPhsSync, tempoBpm);
  fx.tremolo.rateHz = FxSyncedRateHz(in, kTremoloRate, kTremoloSync, tempoBpm);
  fx.vintageJitter = in.ModulatedDefault(kReservedExVintageJitter);
}

}  // namespace kvnode
