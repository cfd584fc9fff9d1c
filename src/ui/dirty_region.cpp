#include "ui/dirty_region.h"

namespace ui {
namespace {

float Area(const Rect& rect) { return rect.Width() * rect.Height(); }

}  // namespace

void DirtyRegion::Add(Rect rect) {
  if (rect.IsEmpty()) return;
  for (auto partner = PartnerFor(rect); partner != rects_.end(); partner = PartnerFor(rect)) {
    rect = rect.Union(*partner);
    rects_.erase(partner);
  }
  rects_.push_back(rect);
}

// The rectangle to merge with: one that overlaps, or else, when the list is full, the one that adds the least area.
std::vector<Rect>::iterator DirtyRegion::PartnerFor(const Rect& rect) {
  const auto overlapping = std::ranges::find_if(rects_, [&rect](const Rect& r) { return r.Intersects(rect); });
  if (overlapping != rects_.end() || rects_.size() < kMaxRects) return overlapping;
  return std::ranges::min_element(rects_, {}, [&rect](const Rect& r) { return Area(r.Union(rect)) - Area(r); });
}

}  // namespace ui
