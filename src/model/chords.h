#pragma once

#include <array>

class ParamValues;

inline constexpr int kMaxChordNotes = 3;
/// The chord type that stands for the user's own intervals.
inline constexpr int kMyChordType = 64;

/// The notes that a chord adds to its root, in cents above it; the first 0 ends the list.
using ChordCents = std::array<float, kMaxChordNotes>;

/// The intervals of a value of the "Chord Type" parameter, or `myChord` for `kMyChordType`; none for any other type.
ChordCents GetChordIntervals(int type, const ChordCents& myChord);

/// The captured intervals in rising order, whether "My Chord" is switched on or not.
ChordCents MyChordIntervals(const ParamValues& values);

/// The chord that the arpeggiators spread each held key into, and the one that a key plays without them.
int ArpChordType(const ParamValues& values);
int PlayedChordType(const ParamValues& values);
