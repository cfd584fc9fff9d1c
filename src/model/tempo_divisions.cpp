/*
 * Turns tempo division indices into names, beats and seconds. Lookups go through `DivisionAt`,
 * which limits the index, and bar-based rows are scaled by the bar length while the others are
 * beats already. The random sources' choices are first translated into indices of the same table,
 * so both numberings share one set of lengths.
 */
#include "model/tempo_divisions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// As a quarter note is one beat, these factors are also the lengths of "1/4D" and "1/4T".
constexpr double kDotted = 1.5;
constexpr double kTriplet = 2.0 / 3;
constexpr double kShortestBarBeats = 0.1;
constexpr double kSlowestTempoBpm = 0.1;

enum Unit { kBeats, kBars };

struct Division {
  const char* name;
  double length;
  Unit unit;
};

// A row's place is its index, so moving or inserting rows would change the division that a saved
// sound selects.
constexpr std::array<Division, kNumTempoDivisions> kDivisions = {{
    {"Free", 0, kBeats},
    {"8 Bar", 8, kBars},
    {"4 Bar", 4, kBars},
    {"2 Bar", 2, kBars},
    {"1 Bar", 1, kBars},
    {"1/2D", 2 * kDotted, kBeats},
    {"1/2", 2, kBeats},
    {"1/2T", 2 * kTriplet, kBeats},
    {"1/4D", kDotted, kBeats},
    {"1/4", 1, kBeats},
    {"1/4T", kTriplet, kBeats},
    {"1/8D", kDotted / 2, kBeats},
    {"1/8", 1.0 / 2, kBeats},
    {"1/8T", kTriplet / 2, kBeats},
    {"1/16D", kDotted / 4, kBeats},
    {"1/16", 1.0 / 4, kBeats},
    {"1/16T", kTriplet / 4, kBeats},
    {"1/32D", kDotted / 8, kBeats},
    {"1/32", 1.0 / 8, kBeats},
    {"1/32T", kTriplet / 8, kBeats},
    {"1/64", 1.0 / 16, kBeats},
    {"1/128", 1.0 / 32, kBeats},
    {"8 BarD", 8 * kDotted, kBars},
    {"8 BarT", 8 * kTriplet, kBars},
    {"4 BarD", 4 * kDotted, kBars},
    {"4 BarT", 4 * kTriplet, kBars},
    {"2 BarD", 2 * kDotted, kBars},
    {"2 BarT", 2 * kTriplet, kBars},
    {"1 BarD", kDotted, kBars},
    {"1 BarT", kTriplet, kBars},
    {"1/64D", kDotted / 16, kBeats},
    {"1/64T", kTriplet / 16, kBeats},
}};

// Looks the row up by name during compilation, so the list below holds plain indices and follows
// the table's order.
consteval int Named(std::string_view name) {
  return static_cast<int>(std::ranges::find(kDivisions, name, &Division::name) - kDivisions.begin());
}

// The whole note is the one length that only the random sources have. It stands as "Free" in their list, as does the
// choice per note.
constexpr int kRandomSyncWholeNote = 1;
constexpr double kWholeNoteBeats = 4;
// The place in this list is the choice's number: choice 4 is "1/8", half a beat.
constexpr std::array kRandomSyncDivisions = {
    Named("Free"),   Named("Free"),   Named("1/2"),    Named("1/4"),    Named("1/8"),    Named("1/16"),
    Named("1/4T"),   Named("1/8T"),   Named("Free"),   Named("8 Bar"),  Named("4 Bar"),  Named("2 Bar"),
    Named("1 Bar"),  Named("1/2D"),   Named("1/2T"),   Named("1/4D"),   Named("1/8D"),   Named("1/16D"),
    Named("1/16T"),  Named("1/32D"),  Named("1/32"),   Named("1/32T"),  Named("1/64"),   Named("1/128"),
    Named("8 BarD"), Named("8 BarT"), Named("4 BarD"), Named("4 BarT"), Named("2 BarD"), Named("2 BarT"),
    Named("1 BarD"), Named("1 BarT"), Named("1/64D"),  Named("1/64T")};

// Index -1 gives "Free" and 40 gives "1/64T".
const Division& DivisionAt(int index) { return kDivisions[std::clamp(index, 0, kNumTempoDivisions - 1)]; }

}  // namespace

const char* TempoDivisionName(int division) { return DivisionAt(division).name; }

double TempoDivisionBeats(int division, double beatsPerBar) {
  const Division& row = DivisionAt(division);
  if (row.unit == kBeats) return row.length;
  // "2 BarD" is 3 bars, so 9 beats at 3 beats a bar. A bar length that is NaN fails the comparison
  // and takes the default.
  return row.length * (beatsPerBar > kShortestBarBeats ? beatsPerBar : kDefaultBeatsPerBar);
}

double TempoDivisionSeconds(int division, double tempoBpm, double beatsPerBar) {
  // The floor is the first argument of `max`, so a NaN tempo falls back to it too. "1/8D" at 120
  // is 0.5 * 0.75 = 0.375 seconds.
  return 60 / std::max(kSlowestTempoBpm, tempoBpm) * TempoDivisionBeats(division, beatsPerBar);
}

double RandomSyncBeats(int choice, double beatsPerBar) {
  // Must come before the list is read, where this choice stands as "Free" and would give 0.
  if (choice == kRandomSyncWholeNote) return kWholeNoteBeats;
  if (choice < 0 || choice >= std::ssize(kRandomSyncDivisions)) return 0;
  return TempoDivisionBeats(kRandomSyncDivisions[choice], beatsPerBar);
}

double BeatsPerBar(int numerator, int denominator) {
  // 7/8 gives 3.5 beats; the 4.0 keeps the division from dropping the half.
  return numerator >= 1 && denominator >= 1 ? numerator * 4.0 / denominator : kDefaultBeatsPerBar;
}
