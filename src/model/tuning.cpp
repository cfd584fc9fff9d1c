/*
 * Turns a scale into pitches for each note, and those pitches into offsets from equal temperament
 * or playable frequencies. `BuildScalaNoteTable` fills the note cents, which the other functions
 * read together with the tuning's base. Single notes and whole tables share `TunedFrequency`, so
 * they agree.
 */
#include "model/tuning.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBaseNote = 60;
constexpr double kMaxOffsetCents = 12000;
/// A custom tuning moves a voice's key by at most four octaves from equal temperament, as it moves the sampler's zones.
constexpr double kMostPlayedOffsetCents = 4800;

/// The tuning's base against middle C; 0 for a base that is not a frequency.
double BaseCents(const NoteTuning& tuning) {
  const bool hasBase = std::isfinite(tuning.tuningBaseHz) && tuning.tuningBaseHz > 1;
  return hasBase ? 1200 * std::log2(tuning.tuningBaseHz / kMiddleCHz) : 0;
}

/// In cents from equal temperament; 0 for a pitch that is not finite.
double OffsetCents(const NoteTuning& tuning, int note, double baseCents) {
  // Note 61 at 150 cents over a middle C base is 150 - 100 + 0 = 50 cents sharp.
  const double cents = tuning.noteCents[note] - (note - kBaseNote) * 100 + baseCents;
  // The finite test is needed because `clamp` would let NaN through.
  return std::isfinite(cents) ? std::clamp(cents, -kMaxOffsetCents, kMaxOffsetCents) : 0;
}

double TunedFrequency(const NoteTuning& tuning, int keySet, int octave, int note, double sampleRate, double baseCents) {
  const bool custom = keySet == kKeySetCustom && tuning.customTuningActive;
  // Only the custom branch uses the limited key, since it indexes the note table; the
  // equal-tempered branch takes the note as given.
  const int key = std::clamp(note, 0, kTunedNotes - 1);
  const double hz = custom ? kMiddleCHz * std::exp2((key - kBaseNote) / 12.0 +
                                                    std::clamp(OffsetCents(tuning, key, baseCents),
                                                               -kMostPlayedOffsetCents, kMostPlayedOffsetCents) /
                                                        1200)
                           : 440 * std::exp2((note - 69) / 12.0);
  // The octave doubles or halves the finished frequency, so it does not count towards the
  // 4800-cent limit.
  return ClampNoteFrequency(std::ldexp(hz, octave), sampleRate);
}

}  // namespace

void BuildScalaNoteTable(TuningState& tuning) {
  const int degrees = std::min(tuning.scaleDegreeCount, kMaxScaleDegrees);
  if (degrees < 1) return;
  // Without a positive period the scale repeats at the octave.
  const double period = tuning.scaleDegreeCents[degrees] > 0 ? tuning.scaleDegreeCents[degrees] : 1200;
  for (int note = 0; note < kTunedNotes; ++note) {
    const int steps = note - kBaseNote;
    // Adding `degrees` back keeps the remainder positive below note 60. With 7 degrees, note 59 is
    // step -1, which gives degree 6 and period -1: one period down, then up to the sixth degree.
    const int degree = (steps % degrees + degrees) % degrees;
    const int periods = (steps - degree) / degrees;
    const double cents = periods * period + tuning.scaleDegreeCents[degree];
    // A pitch that is not finite falls back to equal temperament, 100 cents a step.
    tuning.notes.noteCents[note] =
        std::clamp(std::isfinite(cents) ? cents : steps * 100, -kMaxNoteCents, kMaxNoteCents);
  }
}

NoteTable TuningOffsets(const NoteTuning& tuning) {
  NoteTable offsets{};
  if (!tuning.customTuningActive) return offsets;
  const double baseCents = BaseCents(tuning);
  for (int note = 0; note < kTunedNotes; ++note)
    offsets[note] = static_cast<float>(OffsetCents(tuning, note, baseCents));
  return offsets;
}

double ClampNoteFrequency(double hz, double sampleRate) {
  if (!std::isfinite(hz) || hz <= 0) return 20;
  // At 44100 Hz the 20000 limit applies, as 0.49 of the rate is 21609; at 32000 Hz the limit is
  // 15680.
  return std::min({hz, 0.49 * sampleRate, 20000.0});
}

double GetNoteFrequency(const NoteTuning& tuning, int keySet, int octave, int note, double sampleRate) {
  return TunedFrequency(tuning, keySet, octave, note, sampleRate, BaseCents(tuning));
}

NoteTable NoteFrequencyTable(const NoteTuning& tuning, int keySet, int octave, double sampleRate) {
  NoteTable table;
  // The base is the same for every note, so its logarithm is taken once, outside the loop.
  const double baseCents = BaseCents(tuning);
  for (int note = 0; note < kTunedNotes; ++note)
    table[note] = static_cast<float>(TunedFrequency(tuning, keySet, octave, note, sampleRate, baseCents));
  return table;
}
