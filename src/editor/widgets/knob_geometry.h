#pragma once

#include <cstddef>
#include <string>

#include "ui/geometry.h"

namespace editor {

// A knob keeps a strip above its cap for the label, and one below for the value.
inline constexpr float kKnobLabelHeight = 13, kKnobValueHeight = 12;
inline constexpr size_t kMaxMacroNameBytes = 16;

/// Where the cap lies in a knob's bounds, for a diameter (0 for the usual 28).
ui::Rect KnobSquare(const ui::Rect& bounds, float knobSize);
/// The angle of a position 0..1: 270 degrees from the lower left over the top to the lower right.
float KnobAngle(double position);
/// Where the modulation ring shows an offset: whole steps for a stepped knob (`steps` >= 2, now at `stepPosition`),
/// on the square-root scale of the level knobs, else added to the position.
double ModRingPosition(double position, double offset, int steps, double stepPosition, bool levelLaw);
/// A macro's new name: without spaces at either end, and at most 16 bytes, cut between characters.
std::string TrimMacroName(std::string name);
/// Removes the last UTF-8 character.
void RemoveLastCharacter(std::string& text);

}  // namespace editor
