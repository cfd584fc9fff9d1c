#include "engine/mapping/filter_mapping.h"

#include <algorithm>
#include <cmath>

#include "engine/mapping/mapping_table.h"
#include "model/params/param_families.h"
#include "model/params/param_laws.h"
#include "model/tuning.h"

namespace kvnode {
namespace {

using enum MapRule;

constexpr float kLowestCutoffHz = 20;
constexpr float kHighestCutoffHz = 20000;
constexpr float kMaxCombFeedback = 0.99f;
constexpr float kPositionPerVowel = 0.25f;
constexpr float kLeastVowelMorph = 0.0001f;
constexpr int kMiddleCNote = 60;

// Drive, key tracking, mixes, comb damping and envelope amounts are linear knobs, so an offset along their travel
// is the offset added in their own range: as it is for those of 0..1, twice over for those of -1..1.
constexpr std::tuple kToneTable{
    MapRow{kFilterIds.model, Plain, &FilterTone::model},
    MapRow{kFilterIds.type, Plain, &FilterTone::type},
    MapRow{kFilterIds.slope, Plain, &FilterTone::slope24},
    MapRow{kFilterIds.cutoff, Plain, &FilterTone::cutoffHz},
    MapRow{kFilterIds.resonance, Plain, &FilterTone::resonance},
    MapRow{kFilterIds.drive, Mod, &FilterTone::drive},
    MapRow{kFilterIds.keyTrack, Mod, &FilterTone::keyTrack},
    MapRow{kFilterIds.mix, Mod, &FilterTone::mix},
    MapRow{kFilterIds.svfMorph, Mod, &FilterTone::svfMorph},
    MapRow{kFilterIds.combFeedback, Mod, &FilterTone::combFeedback},
    MapRow{kFilterIds.combDamp, Mod, &FilterTone::combDamp},
    MapRow{kFilterIds.combCross, Mod, &FilterTone::combCross},
    MapRow{kFilterIds.combPolarity, Plain, &FilterTone::combNegative},
    MapRow{kFilterIds.phaserPolarity, Plain, &FilterTone::phaserNegative},
    MapRow{kFilterIds.vowel, Plain, &FilterTone::vowelPosition, kPositionPerVowel},
};

constexpr std::tuple kVoiceFilterTable{
    MapRow{kFilterIds.drive, Plain, &VoiceFilterSettings::driveRaw},
    MapRow{kFilterIds.keyTrack, Plain, &VoiceFilterSettings::keyTrackRaw},
    MapRow{kFilterIds.vowelMorph, Mod, &VoiceFilterSettings::vowelMorph},
    MapRow{kFilterIds.formantY, Mod, &VoiceFilterSettings::formantY},
    MapRow{kFilterIds.crossFm, Mod, &VoiceFilterSettings::crossFm},
    MapRow{kFilterIds.envAmount, Mod, &VoiceFilterSettings::envAmount},
    MapRow{kFilterIds.envAmount, Plain, &VoiceFilterSettings::envAmountRaw},
};

constexpr std::tuple kFilterEnvelopeTable{
    MapRow{kFilterIds.envDelay, Mod, &FilterEnvelopeSettings::delayMs},
    MapRow{kFilterIds.envAttack, Mod, &FilterEnvelopeSettings::attackMs},
    MapRow{kFilterIds.envHold, Mod, &FilterEnvelopeSettings::holdMs},
    MapRow{kFilterIds.envDecay, Mod, &FilterEnvelopeSettings::decayMs},
    MapRow{kFilterIds.envSustain, Mod, &FilterEnvelopeSettings::sustain, kFromPercent},
    MapRow{kFilterIds.envRelease, Mod, &FilterEnvelopeSettings::releaseMs},
    MapRow{kFilterIds.envAttackPower, Mod, &FilterEnvelopeSettings::attackCurve},
    MapRow{kFilterIds.envDecayPower, Mod, &FilterEnvelopeSettings::decayCurve},
    MapRow{kFilterIds.envReleasePower, Mod, &FilterEnvelopeSettings::releaseCurve},
};

void MapTone(const ParamReader& in, int index, FilterTone& tone) {
  ApplyTable(kToneTable, in, tone, index);
  if (index > 0) return;
  tone.cutoffHz = SnapToSolfeggio(tone.cutoffHz, in.Int(kSolfeggioLock));
  tone.resonance = SnapToPhiLadder(tone.resonance, in.Int(kPhiQLadder));
  tone.combFeedback = std::min(in.Added(kCombFeedback), kMaxCombFeedback);
}

/// A unit has no voice to modulate its cutoff and resonance, so the global offsets do. They come after the snapping.
/// An offset of 1 is the cutoff knob's whole travel, three decades, as for any modulated cutoff.
void MapUnitTone(const ParamReader& in, int index, FilterTone& tone) {
  MapTone(in, index, tone);
  if (const float offset = in.Offset(kFilterIds.cutoff[index]); offset != 0) {
    const float ratio = std::pow(kHighestCutoffHz / kLowestCutoffHz, offset);
    tone.cutoffHz = std::clamp(tone.cutoffHz * ratio, kLowestCutoffHz, kHighestCutoffHz);
  }
  tone.resonance = std::clamp(tone.resonance + in.Offset(kFilterIds.resonance[index]), 0.f, 1.f);
  if (const float morph = in.Added(kFilterIds.vowelMorph[index]); morph > kLeastVowelMorph) tone.vowelPosition = morph;
  tone.formantY = in.Plain(kFilterIds.formantY[index]);
}

/// Middle C in the current tuning, taken down by "Octave". The note table holds the octave as well, so without another
/// tuning the two cancel and this is middle C itself, whatever "Octave" says.
float KeyTrackBaseHz(const ParamReader& in, const NoteTables& notes) {
  const float middleC = static_cast<float>(kMiddleCHz);
  const float tuned = notes.tuningTableActive ? notes.noteFrequencyTable[kMiddleCNote] : 0;
  const float base = std::ldexp(tuned > 1 ? tuned : middleC, -in.Int(kOctave));
  return base > 1 ? base : middleC;
}

}  // namespace

void MapVoiceFilter(const ParamReader& in, int index, VoiceFilterSettings& filter) {
  MapTone(in, index, filter);
  ApplyTable(kVoiceFilterTable, in, filter, index);
  ApplyTable(kFilterEnvelopeTable, in, filter.env, index);
}

void UpdateFilterFxParams(const ParamReader& in, const std::array<ParamId, kNumFilters>& sends, const NoteTables& notes,
                          FilterUnitSettings& unit) {
  for (int index = 0; index < kNumFilters; ++index) {
    unit.send[index] = in.Switch(sends[index]);
    MapUnitTone(in, index, unit.filter[index]);
  }
  unit.routing = in.Int(kFilterRouting);
  unit.baseFrequencyHz = KeyTrackBaseHz(in, notes);
}

}  // namespace kvnode
