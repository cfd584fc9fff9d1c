#pragma once

#include <cstdint>
#include <functional>

#include "ui/geometry.h"
#include "ui/gl/gl_object.h"

namespace ui {

/// Keeps a costly drawing as a picture.
class Layer {
 public:
  /// Shows what `draw` draws inside `rect`, in the same coordinates. `draw` runs only when `key` (a version or a hash
  /// of its inputs), the rectangle or the scale differs from the last time.
  void Draw(Canvas& canvas, const Rect& rect, uint64_t key, const std::function<void(Canvas&)>& draw) const;

 private:
  struct Picture;
  GlObject<Picture> picture_;
};

}  // namespace ui
