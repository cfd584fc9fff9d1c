/*
 * Turns the chord parameters into intervals above a root. A chord type is chosen first, the user's
 * own chord taking precedence when it has notes, and GetChordIntervals then looks that type up.
 * Arpeggiators and directly played keys share the choice, except that the latter can fall back to
 * the chord stack.
 */
#include "model/chords.h"

#include <algorithm>

#include "model/params/param_values.h"

namespace {

constexpr int kHighestMyChordSemitones = 36;

// Indexed by the parameter's value, so reordering rows changes what existing values mean. Unfilled
// places are 0, which ends the list.
constexpr ChordCents kChords[] = {
    {},                       // Off
    {700},                    // 5th
    {400, 700},               // Major
    {700, 1200},              // 5th+Oct
    {300, 700},               // Minor
    {1200},                   // Octave
    {833.0902f},              // Phi Duo
    {833.0902f, 1666.1803f},  // Phi Trio
    {300, 700, 1000},         // Min 7
    {400, 700, 1100},         // Maj 7
    {400, 700, 1000},         // Dom 7
    {300, 600},               // Dim
    {300, 600, 900},          // Dim 7
    {300, 600, 1000},         // Half-Dim
    {400, 800},               // Aug
    {200, 700},               // Sus 2
    {500, 700},               // Sus 4
    {400, 700, 1400},         // Add 9
    {400, 700, 900},          // 6th
    {300, 700, 900},          // Min 6
};

}  // namespace

ChordCents GetChordIntervals(int type, const ChordCents& myChord) {
  if (type == kMyChordType) return myChord;
  return type > 0 && type < std::ssize(kChords) ? kChords[type] : ChordCents{};
}

ChordCents MyChordIntervals(const ParamValues& values) {
  std::array semitones{values.GetInt(kMyChordNote2), values.GetInt(kMyChordNote3), values.GetInt(kMyChordNote4)};
  std::ranges::sort(semitones);
  ChordCents chord{};
  int count = 0;
  // Values outside 1..36 are skipped without leaving a gap: 7, 0, 4 sorts to 0, 4, 7 and gives
  // 400, 700, 0.
  for (const int interval : semitones)
    if (interval >= 1 && interval <= kHighestMyChordSemitones) chord[count++] = 100.0f * interval;
  return chord;
}

int ArpChordType(const ParamValues& values) {
  // With no usable captured note the first interval is 0, and the ordinary chord type applies
  // instead.
  const bool myChord = values.GetBool(kMyChordOn) && MyChordIntervals(values)[0] != 0;
  return myChord ? kMyChordType : values.GetInt(kChordType);
}

int PlayedChordType(const ParamValues& values) {
  const int type = ArpChordType(values);
  return type >= 1 ? type : values.GetInt(kChordStack);
}
