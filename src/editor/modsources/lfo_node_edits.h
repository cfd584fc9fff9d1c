#pragma once

#include <cstdint>
#include <vector>

#include "model/shapes/lfo_nodes.h"

namespace editor {

/// How close an added node may come to the ends, and how close a dragged inner node to its neighbours (phase).
inline constexpr float kLfoNodeMargin = 0.0005f;

/// Adds a smooth node at `phase`, kept inside the margins, before the first node that is not to its left; it takes
/// the bend of that node's segment, which it splits. Returns its index, or -1 when the list is full.
int AddLfoNode(std::vector<kvlfo::Node>& nodes, float phase, float value);

/// Moves node `index` to (`phase`, `value`). The ends stay at phase 0 and 1; an inner node snaps to `grid` divisions
/// (0 for none) and stays between its neighbours. `phase` is taken as it is, never wrapped: a drag past the right
/// edge keeps the node at its right neighbour.
void MoveLfoNode(std::vector<kvlfo::Node>& nodes, int index, float phase, float value, int grid);

/// Removes node `index` while more than two remain; false when it cannot.
bool DeleteLfoNode(std::vector<kvlfo::Node>& nodes, int index);

/// The first 1/`count` of the curve, repeated `count` times across it.
void RepeatCurve(LfoTable& curve, int count);
/// `count` flat steps, each at the value the curve has in its middle.
void QuantizeCurve(LfoTable& curve, int count);
/// A smooth curve through eight values that follow from `seed` alone, so the same seed gives the same shape.
void RandomizeCurve(LfoTable& curve, uint32_t seed);

/// The bend of a segment dragged `travel` half-heights upward from `startBend`, within -1..1; near 0 it is 0.
float DraggedBend(float startBend, float travel);

}  // namespace editor
