#pragma once

#include <vector>

#include "ui/geometry.h"

namespace ui {

/// What must be repainted, as a few rectangles that do not overlap. Rectangles that overlap are joined into their
/// bounding box only where that adds little; otherwise the smaller is cut where the larger covers it, so that two
/// areas far apart but for a corner (a tall panel and a wide one beside it) do not repaint all around them.
class DirtyRegion {
 public:
  static constexpr size_t kMaxRects = 24;

  void Add(Rect rect);
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  static constexpr int kMaxCuts = 64;

  /// Takes `rect` into the list, or leaves in `pending` what of it is still to take.
  void Place(Rect rect, std::vector<Rect>& pending);
  void Join(Rect rect);
  std::vector<Rect>::iterator PartnerFor(const Rect& rect);

  std::vector<Rect> rects_;
};

}  // namespace ui
