#include "model/tuning.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBaseNote = 60;
constexpr double kMaxOffsetCents = 12000;

}  // namespace

void BuildScalaNoteTable(TuningState& tuning) {
  const int degrees = std::min(tuning.scaleDegreeCount, kMaxScaleDegrees);
  if (degrees < 1) return;
  const double period = tuning.scaleDegreeCents[degrees] > 0 ? tuning.scaleDegreeCents[degrees] : 1200;
  for (int note = 0; note < kTunedNotes; ++note) {
    const int steps = note - kBaseNote;
    const int degree = (steps % degrees + degrees) % degrees;
    const int periods = (steps - degree) / degrees;
    const double cents = periods * period + tuning.scaleDegreeCents[degree];
    tuning.notes.noteCents[note] =
        std::clamp(std::isfinite(cents) ? cents : steps * 100, -kMaxNoteCents, kMaxNoteCents);
  }
}

NoteTable TuningOffsets(const NoteTuning& tuning) {
  NoteTable offsets{};
  if (!tuning.customTuningActive) return offsets;
  const bool hasBase = std::isfinite(tuning.tuningBaseHz) && tuning.tuningBaseHz > 1;
  const double baseCents = hasBase ? 1200 * std::log2(tuning.tuningBaseHz / kMiddleCHz) : 0;
  for (int note = 0; note < kTunedNotes; ++note) {
    const double cents = tuning.noteCents[note] - (note - kBaseNote) * 100 + baseCents;
    if (std::isfinite(cents)) offsets[note] = static_cast<float>(std::clamp(cents, -kMaxOffsetCents, kMaxOffsetCents));
  }
  return offsets;
}

double ClampNoteFrequency(double hz, double sampleRate) {
  if (!std::isfinite(hz) || hz <= 0) return 20;
  return std::min({hz, 0.49 * sampleRate, 20000.0});
}

double GetNoteFrequency(const NoteTuning& tuning, int keySet, int octave, int note, double sampleRate) {
  const bool custom = keySet == kKeySetCustom && tuning.customTuningActive;
  const double hz = custom ? tuning.tuningBaseHz * std::exp2(tuning.noteCents[std::clamp(note, 0, 127)] / 1200)
                           : 440 * std::exp2((note - 69) / 12.0);
  return ClampNoteFrequency(std::ldexp(hz, octave), sampleRate);
}

NoteTable NoteFrequencyTable(const NoteTuning& tuning, int keySet, int octave, double sampleRate) {
  NoteTable table;
  for (int note = 0; note < kTunedNotes; ++note)
    table[note] = static_cast<float>(GetNoteFrequency(tuning, keySet, octave, note, sampleRate));
  return table;
}
