#pragma once

// The note lengths that LFOs, envelopes and random sources can follow the tempo with. Saved sounds store
// a division by its index; 0 is "Free". A beat is a quarter note.

inline constexpr int kNumTempoDivisions = 32;
inline constexpr double kDefaultTempoBpm = 120;
inline constexpr double kDefaultBeatsPerBar = 4;

/// "Free", "8 Bar" .. "1/64T".
const char* TempoDivisionName(int division);

/// Length in beats: 0 for "Free" or less, that of the last division beyond the table. A bar of 0.1 beats or less
/// counts as 4.
double TempoDivisionBeats(int division, double beatsPerBar = kDefaultBeatsPerBar);

/// Length in seconds; the tempo counts as at least 0.1.
double TempoDivisionSeconds(int division, double tempoBpm, double beatsPerBar = kDefaultBeatsPerBar);

/// The random sources number their sync choices in an order of their own, and have one for a new value at every note.
inline constexpr int kRandomSyncPerNote = 8;

/// Length in beats of such a choice; 0 for "Free", for the choice per note and beyond the list.
double RandomSyncBeats(int choice, double beatsPerBar = kDefaultBeatsPerBar);

/// The bar length of a time signature, or 4 when the host gave none.
double BeatsPerBar(int numerator, int denominator);

/// The host's tempo, or 120 when it gave none.
constexpr double TempoOrDefault(double hostBpm) { return hostBpm > 1 ? hostBpm : kDefaultTempoBpm; }
