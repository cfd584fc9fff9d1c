#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

/// Keeps the pixels that a drawing left on the window, with all beneath them, and shows them again in place of the
/// drawing while it would draw the same over the same: a picture of a drawing alone would round its translucent
/// edges otherwise when shown over what lies beneath.
class KeptPixels {
 public:
  /// Draws `draw`, which stays inside `rect`, or shows what it left there before: when `look` (all that the drawing
  /// depends on) and what was drawn beneath `rect` are as they were then. A drawing that was not shown before is kept
  /// for the next time when `keep`, or when it is drawn as it was the last time; true when it was.
  bool Draw(Canvas& canvas, const Rect& rect, std::string_view look, bool keep,
            const std::function<void(Canvas&)>& draw) const;

 private:
  struct Picture;
  GlObject<Picture> picture_;
};

}  // namespace ui
