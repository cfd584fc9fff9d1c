#pragma once

#include <span>

/// The pitch classes of a value of "Pitch Quantize" above its root, rising; all twelve for "Off".
std::span<const int> ScaleDegreeTable(int scale);

/// The nearest MIDI note of the scale on that root (0..11); of two, the one whose degree comes first.
int QuantizeNoteToScale(int note, int scale, int root);
