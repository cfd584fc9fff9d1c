/*
 * Finds the region under a point and divides a row into equal cells.
 */
#include "editor/wavetable/wt_regions.h"

namespace editor {

const WtRegion* HitRegion(const WtRegions& regions, ui::Point point) {
  // Searching from the back lets the region added last win where several overlap.
  for (auto it = regions.rbegin(); it != regions.rend(); ++it)
    if (it->rect.Contains(point)) return &*it;
  return nullptr;
}

ui::Rect RowCell(float left, float right, float top, float bottom, int count, int index, float gap) {
  const float width = (right - left - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
  const float x = left + static_cast<float>(index) * (width + gap);
  return {x, top, x + width, bottom};
}

}  // namespace editor
