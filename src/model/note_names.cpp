/*
 * Splits a clamped note into pitch class and octave: 61 gives C# and 61 / 12 - 1 = 4.
 */
#include "model/note_names.h"

#include <algorithm>

std::string MidiNoteName(int note) {
  constexpr int kNotesPerOctave = kPitchClassNames.size();
  const int key = std::clamp(note, 0, 127);
  return kPitchClassNames[key % kNotesPerOctave] + std::to_string(key / kNotesPerOctave - 1);
}
