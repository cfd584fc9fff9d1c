#pragma once

#include <vector>

#include "ui/geometry.h"

namespace ui {

/// What must be repainted, as a few rectangles that do not overlap.
class DirtyRegion {
 public:
  static constexpr size_t kMaxRects = 24;

  void Add(Rect rect);
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  std::vector<Rect>::iterator PartnerFor(const Rect& rect);

  std::vector<Rect> rects_;
};

}  // namespace ui
