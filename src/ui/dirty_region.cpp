#include "ui/dirty_region.h"

#include <algorithm>

namespace ui {
namespace {

float Area(const Rect& rect) { return rect.Width() * rect.Height(); }

// Each control that meets a rectangle is drawn for it whole, so a rectangle more costs more than the few pixels of
// the page that a join repaints beyond what was asked: two are joined when their bounding box is no more than this
// share larger than what they cover.
constexpr float kJoinWaste = 0.25f;

bool WorthJoining(const Rect& a, const Rect& b) {
  const float covered = Area(a) + Area(b) - Area(a.Intersection(b));
  return Area(a.Union(b)) <= covered * (1 + kJoinWaste);
}

// What of `rect` lies outside `hole`, which it meets: at most four rectangles.
void AddOutside(std::vector<Rect>& to, const Rect& rect, const Rect& hole) {
  const Rect cut = rect.Intersection(hole);
  for (const Rect& part :
       {Rect(rect.left, rect.top, rect.right, cut.top), Rect(rect.left, cut.bottom, rect.right, rect.bottom),
        Rect(rect.left, cut.top, cut.left, cut.bottom), Rect(cut.right, cut.top, rect.right, cut.bottom)})
    if (!part.IsEmpty()) to.push_back(part);
}

}  // namespace

void DirtyRegion::Add(Rect rect) {
  if (rect.IsEmpty()) return;
  std::vector<Rect> pending{rect};
  // Cutting ends, but a bound on it costs nothing: past it, or once the list is full, rectangles are only joined.
  int cuts = 0;
  while (!pending.empty()) {
    const Rect next = pending.back();
    pending.pop_back();
    if (rects_.size() < kMaxRects && cuts++ < kMaxCuts)
      Place(next, pending);
    else
      Join(next);
  }
}

void DirtyRegion::Place(Rect rect, std::vector<Rect>& pending) {
  for (auto other = rects_.begin(); other != rects_.end();) {
    if (!other->Intersects(rect)) {
      ++other;
      continue;
    }
    if (other->Contains(rect)) return;
    if (rect.Contains(*other) || WorthJoining(rect, *other)) {
      rect = rect.Union(*other);
      rects_.erase(other);
      // The larger rectangle may now meet those passed by.
      other = rects_.begin();
      continue;
    }
    if (Area(rect) <= Area(*other)) return AddOutside(pending, rect, *other);
    // The larger one stays whole, and what the other held beside it is taken again.
    AddOutside(pending, *other, rect);
    other = rects_.erase(other);
  }
  rects_.push_back(rect);
}

// Joined with every rectangle it meets, or else, when the list is full, with the one that grows the least.
void DirtyRegion::Join(Rect rect) {
  for (auto partner = PartnerFor(rect); partner != rects_.end(); partner = PartnerFor(rect)) {
    rect = rect.Union(*partner);
    rects_.erase(partner);
  }
  rects_.push_back(rect);
}

std::vector<Rect>::iterator DirtyRegion::PartnerFor(const Rect& rect) {
  const auto overlapping = std::ranges::find_if(rects_, [&rect](const Rect& r) { return r.Intersects(rect); });
  if (overlapping != rects_.end() || rects_.size() < kMaxRects) return overlapping;
  return std::ranges::min_element(rects_, {}, [&rect](const Rect& r) { return Area(r.Union(rect)) - Area(r); });
}

}  // namespace ui
