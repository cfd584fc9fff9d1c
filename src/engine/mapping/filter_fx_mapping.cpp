/*
 * Turns the parameters of the equalizer, the auto-wah and the filter effect into their settings in
 * `FxParams`. Most values go straight through tables that pair parameters with fields. The
 * equalizer takes three passes: its global settings, then its bands, then the older modulation
 * destinations, which write some band fields a second time and so have to come last.
 */
#include "engine/mapping/fx_mapping.h"
#include "engine/mapping/mapping_table.h"

namespace kvnode {
namespace {

using enum MapRule;

// Gives one parameter's ids across the bands, from its id in the first band. The distance between
// the "on" switches of bands 0 and 1 serves as the step for every parameter, so all bands must
// declare the same parameters in the same order, with nothing in between.
constexpr auto EqBandIds(ParamId ofFirstBand) { return ParamRun<kNumEqBands>(ofFirstBand, kEqB1On - kEqB0On); }

constexpr std::tuple kEqTable{
    MapRow{kEqAutoGain, Plain, &EqSettings::autoGain},
    MapRow{kEqTilt, Mod, &EqSettings::tiltDb},
    MapRow{kEqPivot, Mod, &EqSettings::pivotHz},
    MapRow{kEqPhase, Plain, &EqSettings::phase},
};

constexpr std::tuple kEqBandTable{
    MapRow{EqBandIds(kEqB0On), Plain, &EqBandSettings::on},
    MapRow{EqBandIds(kEqB0Type), Plain, &EqBandSettings::type},
    MapRow{EqBandIds(kEqB0Ms), Plain, &EqBandSettings::routing},
    MapRow{EqBandIds(kEqB0Freq), Mod, &EqBandSettings::frequencyHz},
    MapRow{EqBandIds(kEqB0Gain), Mod, &EqBandSettings::gainDb},
    MapRow{EqBandIds(kEqB0Q), Mod, &EqBandSettings::q},
    MapRow{EqBandIds(kEqB0Slope), Plain, &EqBandSettings::slope},
};

/// A destination from the time of the simpler equalizer. It moves a band's knob along with the band's own.
struct OlderEqDest {
  ModDestId dest;
  ParamId param;
  // Index into `fx.eq.bands`. It is not derived from `param`, so both must name the same band.
  int band;
  float EqBandSettings::*field;
};

// Only bands 0, 1, 2 and 5 are reached by older destinations; bands 3 and 4 keep what
// `kEqBandTable` gave them.
constexpr OlderEqDest kOlderEqDests[] = {
    {ModDestId::EqHighpassFrequency, kEqB0Freq, 0, &EqBandSettings::frequencyHz},
    {ModDestId::EqLowFrequency, kEqB1Freq, 1, &EqBandSettings::frequencyHz},
    {ModDestId::EqLowGain, kEqB1Gain, 1, &EqBandSettings::gainDb},
    {ModDestId::EqMidFrequency, kEqB2Freq, 2, &EqBandSettings::frequencyHz},
    {ModDestId::EqMidGain, kEqB2Gain, 2, &EqBandSettings::gainDb},
    {ModDestId::EqMidQ, kEqB2Q, 2, &EqBandSettings::q},
    {ModDestId::EqHighFrequency, kEqB5Freq, 5, &EqBandSettings::frequencyHz},
    {ModDestId::EqHighGain, kEqB5Gain, 5, &EqBandSettings::gainDb},
    {ModDestId::EqHighQ, kEqB5Q, 5, &EqBandSettings::q},
};

constexpr std::tuple kAutoWahTable{
    MapRow{kWahMix, Add, &AutoWahSettings::mix, kFromPercent},
    MapRow{kWahSensitivity, Add, &AutoWahSettings::sensitivity, kFromPercent},
    MapRow{kWahFrequency, Mod, &AutoWahSettings::frequencyHz},
    MapRow{kWahResonance, Add, &AutoWahSettings::resonance, kFromPercent},
    MapRow{kWahAttack, Mod, &AutoWahSettings::attackMs},
    MapRow{kWahRelease, Mod, &AutoWahSettings::releaseMs},
    MapRow{kWahType, Plain, &AutoWahSettings::type},
    MapRow{kWahDirection, Plain, &AutoWahSettings::direction},
    MapRow{kWahSacred, Plain, &AutoWahSettings::sacred},
};

constexpr std::tuple kFilterFxTable{
    MapRow{kFilterFxMix, Add, &FilterFxSettings::mix, kFromPercent},
    MapRow{kFilterFxCutoff, Mod, &FilterFxSettings::cutoffHz},
    MapRow{kFilterFxResonance, Add, &FilterFxSettings::resonance, kFromPercent},
    MapRow{kFilterFxDrive, Mod, &FilterFxSettings::driveDb},
    MapRow{kFilterFxType, Plain, &FilterFxSettings::type},
};

}  // namespace

void MapFilterEffects(const ParamReader& in, FxParams& fx) {
  ApplyTable(kEqTable, in, fx.eq);
  ApplyTableToEach(kEqBandTable, in, fx.eq.bands);
  // Replaces the value the band table wrote with one read from the same parameter and the older
  // destination too. Run before the table, it would be overwritten and these destinations would
  // have no effect.
  for (const OlderEqDest& older : kOlderEqDests)
    fx.eq.bands[older.band].*older.field = in.Modulated(older.param, older.dest);
  ApplyTable(kAutoWahTable, in, fx.autoWah);
  ApplyTable(kFilterFxTable, in, fx.filter);
}

}  // namespace kvnode
