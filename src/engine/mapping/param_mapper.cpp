/*
 * Keeps the engine's settings in step with the parameters, routes, tempo, tuning and modulation
 * offsets, doing as little work as it can. Update compares the current inputs with those of the
 * last call: a difference runs all passes, otherwise a pass runs when a destination it read last
 * time has moved. Each pass reads through a ParamReader over values_ and offsets_ and writes to
 * params_ or fx_. The beat clock and the tuning come before the passes, which use them.
 */
#include "engine/mapping/param_mapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/mapping/filter_mapping.h"
#include "engine/mapping/fx_mapping.h"
#include "engine/mapping/modulator_mapping.h"
#include "engine/mapping/oscillator_mapping.h"
#include "engine/mapping/sampler_mapping.h"
#include "engine/mapping/voice_mapping.h"
#include "model/params/param_families.h"
#include "model/tuning.h"
#include "model/wavetable/builtin_waves.h"

namespace kvnode {

ParamMapper::Result ParamMapper::Update(const MappingContext& context, int frames) {
  // CurrentInputs takes the tempo and bar length from the clock, so the clock must be brought up
  // to date first.
  UpdateBeatClock(context);
  const int previousVoiceMode = params_.voice.voiceMode;

  const Inputs inputs = CurrentInputs(context);
  // On the first call inputs_ is empty and so differs from any inputs, which runs all passes.
  const bool runAll = inputs != inputs_;
  // Compares with the previous inputs, so it has to stand before they are replaced. Rebuilding the
  // note table is thus tied to the tuning and not to every knob.
  if (!inputs_ || inputs.tuning != inputs_->tuning) UpdateTuning(inputs.tuning);
  inputs_ = inputs;

  // Called even when all passes will run, because it also copies the new offsets into offsets_,
  // from which the passes read.
  const ModDestSet moved = TakeMovedDests();
  for (Pass& pass : passes_) {
    if (!runAll && (moved & pass.destsRead).none()) continue;
    ++params_.mappedRevision;
    // Which destinations a pass reads depends on the parameters, such as a synced rate that skips
    // its knob, so the set is gathered anew on each run.
    pass.destsRead.reset();
    (this->*pass.run)(ParamReader(values_, offsets_, pass.destsRead), context);
  }
  if (runAll) MapBusSends(values_, params_.sends);
  transportLock_.Update(context.time, context.sampleRate, frames, params_);

  const bool voiceModeChanged = params_.voice.voiceMode != previousVoiceMode;
  if (voiceModeChanged) params_.notes.ClearNoteMarks();
  return {voiceModeChanged};
}

void ParamMapper::UpdateBeatClock(const MappingContext& context) {
  const TimeInfo& time = context.time;
  BeatClock& clock = params_.clock;
  clock.tempoBpm = static_cast<float>(TempoOrDefault(time.tempo));
  clock.beatsPerBar = static_cast<float>(BeatsPerBar(time.numerator, time.denominator));
  // A position of 5.75 beats gives 0.75, and so does -0.25, since floor rounds down before the
  // song's start too. -1 means that there is no position.
  clock.hostBeatPhase = time.HasSongPosition() ? static_cast<float>(time.ppqPos - std::floor(time.ppqPos)) : -1;
  clock.songSample = time.HasSongPosition() && time.samplePos >= 0 ? time.samplePos : -1;
  // The share of a beat that one sample covers: 120 BPM at 48000 Hz is 120 / 2880000, or one beat
  // in 24000 samples. The lower bound keeps a rate of 0 from dividing by 0.
  clock.beatPhaseIncrement = static_cast<float>(TempoOrDefault(time.tempo) / (60 * std::max(context.sampleRate, 1.0)));
}

// The song position is left out on purpose of this comparison: it changes as the song plays and
// would otherwise run all passes each time.
ParamMapper::Inputs ParamMapper::CurrentInputs(const MappingContext& context) const {
  const SoundData& data = params_.data;
  const auto customVersion = [this](int osc) { return params_.osc[osc].unison.custom.version; };
  // The revision is taken first, so that a value set while the passes read is picked up by the next Update.
  return {.paramRevision = values_.Revision(),
          .routeRevision = params_.routes.revision,
          .tempoBpm = params_.clock.tempoBpm,
          .beatsPerBar = params_.clock.beatsPerBar,
          .engineQuality = context.engineQuality,
          .customUnisonVersions = {customVersion(0), customVersion(1), customVersion(2)},
          .userTableHz = data.userTableHz,
          .tuning = {values_.GetInt(kKeySet), values_.GetInt(kOctave), data.tuning, data.tuningVersion,
                     context.sampleRate}};
}

/// Compares in stretches, since all but a few offsets rest at 0.
ModDestSet ParamMapper::TakeMovedDests() {
  constexpr int kStretch = 32;
  ModDestSet moved;
  // Most sub-blocks write none at all, and most of the others move none.
  if (!params_.modOffset.TakeWritten()) return moved;
  const auto& current = params_.modOffset.Values();
  const auto& seen = offsets_.Values();
  if (std::memcmp(current.data(), seen.data(), sizeof current) == 0) return moved;
  for (int first = 0; first < kNumModDests; first += kStretch) {
    const int count = std::min(kStretch, kNumModDests - first);
    if (std::memcmp(&current[first], &seen[first], count * sizeof(float)) == 0) continue;
    for (int dest = first; dest < first + count; ++dest) {
      // The stretches were compared as bytes, so one that differs just in the sign of a zero gets
      // this far; its value is copied but does not count as moved.
      if (current[dest] != seen[dest]) moved[dest] = true;
      offsets_.SetAt(dest, current[dest]);
    }
  }
  return moved;
}

void ParamMapper::UpdateTuning(const TuningInputs& tuning) {
  static constexpr NoteTuning kEqualTemperament;
  NoteTables& notes = params_.notes;
  notes.tuningTableActive = tuning.keySet != 0 || tuning.octave != 0;
  // With key set and octave both 0 the table is switched off and its old contents stay unused
  // until it is built again.
  if (!notes.tuningTableActive) return;
  const NoteTuning& pitches = tuning.tuning ? *tuning.tuning : kEqualTemperament;
  notes.noteFrequencyTable = NoteFrequencyTable(pitches, tuning.keySet, tuning.octave, tuning.sampleRate);
}

void ParamMapper::UpdateVoiceParams(const ParamReader& in, const MappingContext& context) {
  for (int i = 0; i < kNumOscs; ++i) {
    OscSettings& osc = params_.osc[i];
    MapOscillator(in, i, context.engineQuality, osc);
    // Needs the wave that MapOscillator has just written. Waves other than the editor's live one
    // get 0.
    osc.spectralBaseHz = osc.wave == kEditorLiveWave ? params_.data.userTableHz[i] : 0;
  }
  MapVoice(in, context.engineQuality, params_.voice);
  for (int i = 0; i < kNumFilters; ++i) MapVoiceFilter(in, i, params_.filter[i]);
  params_.filterRouting = in.Int(kFilterRouting);
}

void ParamMapper::UpdateModulationParams(const ParamReader& in, const MappingContext&) {
  for (int i = 0; i < kNumLfos; ++i) MapLfo(in, i, params_.clock, params_.lfo[i]);
  for (int i = 0; i < kNumEnvelopes; ++i) MapEnvelope(in, i, params_.env[i]);
  MapNoise(in, params_.noise);
  MapArpRouting(in, params_.arp);
  params_.modSmoothingMs = in.Modulated(kModSmooth);
}

void ParamMapper::UpdateSamplerAndMacroParams(const ParamReader& in, const MappingContext& context) {
  MapSampler(in, params_.clock, params_.sampler);
  // The loans are worked out from the oscillator's parameters, not from what the voice pass wrote, so they need not
  // wait for the effects pass that sets up the sampler's routing.
  MapSamplerLoans(in, context.engineQuality, params_.osc, params_.sampler);
  MapPerformanceSources(in, params_);
}

void ParamMapper::UpdateFxParams(const ParamReader& in, const MappingContext&) {
  UpdateFilterFxParams(in, kFilterIds.samplerBind, params_.notes, params_.samplerFilterUnit);
  // For other noise types the unit keeps its last settings.
  if (in.Int(kNoiseType) == kNoiseTypeSample)
    UpdateFilterFxParams(in, kFilterIds.miniAndNoiseBind, params_.notes, params_.noiseFilterUnit);
  MapEffects(in, params_.clock.tempoBpm, params_.routes, fx_);
}

}  // namespace kvnode
