/*
 * Works out a note's frequency, and its distance in cents from equal temperament, from the tables
 * in the parameters. A fixed frequency takes precedence over the tuning table, which takes
 * precedence over equal temperament; the note's own cents are added last. Unusable table entries
 * fall back instead of reaching the pitch.
 */
#include "engine/voice/note_pitch.h"

#include <algorithm>
#include <cmath>

#include "dsp/scalar.h"
#include "engine/core/test_params.h"
#include "model/tuning.h"

namespace kvnode {
namespace {

constexpr int kMiddleCNote = 60, kConcertANote = 69;
constexpr float kConcertAHz = 440;
constexpr float kCentsPerOctave = 1200;

/// The tables mark a missing frequency with 1 Hz or less.
bool IsFrequency(float hz) { return hz > 1 && std::isfinite(hz); }

float EqualTemperedHz(int note) { return kConcertAHz * SemitonesToRatio(static_cast<float>(note - kConcertANote)); }

/// A note's entry of the tuning table, which includes the octave shift; 0 for none.
float TableHz(const NoteTables& tables, int note) {
  const float hz = tables.noteFrequencyTable[std::clamp(note, 0, kNumMidiNotes - 1)];
  return tables.tuningTableActive && IsFrequency(hz) ? hz : 0;
}

// The shift is taken out again: 880 Hz for note 69 under a shift of 1200 cents is a tuning of 0.
// Without an entry the result is 0 too.
float TableTuningCents(const TestParams& params, int note) {
  const float hz = TableHz(params.notes, note);
  return hz > 0 ? kCentsPerOctave * std::log2(hz / EqualTemperedHz(note)) - params.voice.octaveCents : 0;
}

}  // namespace

NotePitch NotePitch::Of(const TestParams& params, int note) {
  const NoteTables& tables = params.notes;
  NotePitch pitch{.frequencyHz = EqualTemperedHz(note),
                  .octaveCents = params.voice.octaveCents,
                  .middleCTuningCents = TableTuningCents(params, kMiddleCNote)};
  pitch.fixedTone = note >= 0 && note < kNumFixedNotes && tables.fixedNoteOn[note];
  // A fixed tone without a usable frequency skips the tuning table as well, and stays at equal
  // temperament.
  pitch.fixedPitch = pitch.fixedTone && IsFrequency(tables.fixedNoteHz[note]);

  if (pitch.fixedPitch) {
    // Measured against the equal-tempered frequency, so it must come before that is overwritten.
    pitch.tuningCents = kCentsPerOctave * std::log2(tables.fixedNoteHz[note] / pitch.frequencyHz);
    pitch.frequencyHz = tables.fixedNoteHz[note];
  } else if (const float hz = TableHz(tables, note); hz > 0 && !pitch.fixedTone) {
    pitch.tuningCents = TableTuningCents(params, note);
    pitch.frequencyHz = hz;
  }

  // This applies to fixed pitches too; 100 cents multiply the frequency by 1.0595.
  if (note >= 0 && note < kNumMidiNotes && tables.noteCentsOn[note]) {
    const float cents = FiniteOrZero(tables.noteCents[note]);
    pitch.tuningCents += cents;
    pitch.frequencyHz *= std::exp2(cents / kCentsPerOctave);
  }
  return pitch;
}

float NotePitch::OctaveChangeCents(const TestParams& params) const {
  return fixedPitch ? 0 : params.voice.octaveCents - octaveCents;
}

float RootFrequency(const TestParams& params) {
  constexpr auto kUsualHz = static_cast<float>(kMiddleCHz);
  const float tableHz = TableHz(params.notes, kMiddleCNote);
  float hz = tableHz > 0 ? tableHz : kUsualHz;
  // A table entry of 523.25 Hz under a shift of 1200 cents gives 261.63 Hz.
  if (params.voice.octaveCents != 0) hz *= std::exp2(-params.voice.octaveCents / kCentsPerOctave);
  return IsFrequency(hz) ? hz : kUsualHz;
}

}  // namespace kvnode
