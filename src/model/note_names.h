#pragma once

#include <array>
#include <string>

inline constexpr std::array kPitchClassNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

/// "C-1" for 0, "C4" for 60, "G9" for 127. A note beyond those is named as the nearest end.
std::string MidiNoteName(int note);
