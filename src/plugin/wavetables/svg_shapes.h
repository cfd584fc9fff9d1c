#pragma once

#include <span>
#include <string>
#include <vector>

class Ostralune;

/// The drawn shapes of an instance: slots 0..2 hold each oscillator's first frame as the shape editor shows it, slots
/// 3..10 the curves of LFO 1..8. Main thread.
inline constexpr int kShapeSlots = 11, kFirstLfoShapeSlot = 3;

/// Makes up to 512 values (the rest 0) the slot's curve. An LFO's curve replaces its nodes. Slots outside 0..10 are
/// ignored.
void InstallUserTable(Ostralune& plugin, int slot, std::span<const float> values);

/// The first path of the drawing becomes the slot's curve. False for another slot or a drawing without a path.
bool ImportSvgShape(Ostralune& plugin, int slot, const std::string& path);

/// The .svg files in the folder itself, sorted by name; none for a missing folder.
std::vector<std::string> ListSvgFiles(const std::string& folder);
