#pragma once

#include <string>
#include <vector>

// The entries below 80 of the wavetable library. Saved projects store these indices, so they never move.

inline constexpr int kSawWave = 2;
/// Plays the oscillator's own table, the one that the wavetable editor works on.
inline constexpr int kEditorLiveWave = 22;
inline constexpr int kGenesisWave = 70;
/// The user's files follow from this index.
inline constexpr int kFirstFileWave = 80;

/// False for the empty entries, for `kEditorLiveWave` and for indices outside 0..79.
bool IsBuiltinWave(int index);

/// "Sine", "Triangle" and so on; "Slot 24" for an index without a name.
std::string BuiltinWaveName(int index);

/// The frames of a built-in wave, back to back; none unless `IsBuiltinWave`.
std::vector<float> BuiltinWaveFrames(int index);

/// A cheap sketch of the waves 0 to 21 for previews, at a phase of 0..1; 0 for the others.
float BuiltinWaveValue(int index, float phase);
