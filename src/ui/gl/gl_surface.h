#pragma once

#include <cstdint>
#include <functional>

#include "ui/color.h"
#include "ui/geometry.h"
#include "ui/gl/gl_object.h"

namespace ui {

struct GlPassSetup {
  int supersampling = 2;  // texels per scene unit; raised where the window has more pixels than that
  uint64_t key = 0;       // a version or a hash of the pass's inputs
  Color background = kTransparent;
  float cornerRadius = 0;
};

/// Raw OpenGL in the middle of a frame: renders into a picture of its own and shows that.
class GlSurface {
 public:
  /// Called with the picture bound and cleared (colour and depth), the viewport set, depth test and culling off, and
  /// ordinary alpha blending on. It need not restore any of these. Sizes are texels.
  using Render = std::function<void(int width, int height)>;

  /// `render` runs only when the key or the size in texels differs from the last time: `rect`'s whole units, each
  /// `supersampling` texels or more, a size within 1/1024 of a whole unit counting as that unit.
  void Draw(Canvas& canvas, const Rect& rect, const GlPassSetup& setup, const Render& render) const;
  /// Makes the picture that `Draw` would show, without showing it: true when `render` ran.
  bool Prepare(Canvas& canvas, const Rect& rect, const GlPassSetup& setup, const Render& render) const;

 private:
  struct Picture;
  // The picture, made anew when the key or the size changed; null when the driver could not make one.
  const Picture* Make(Canvas& canvas, const Rect& rect, const GlPassSetup& setup, const Render& render,
                      bool& rendered) const;

  GlObject<Picture> picture_;
};

}  // namespace ui
