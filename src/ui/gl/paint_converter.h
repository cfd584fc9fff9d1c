#pragma once

#include <nanovg.h>

#include <vector>

#include "ui/paint.h"

namespace ui {

inline NVGcolor ToNvg(Color c) { return nvgRGBA(c.r, c.g, c.b, c.a); }

inline Color Premultiplied(Color c) { return Mix(kBlack, c, c.a / 255.0f).WithAlpha(c.a); }

/// Turns paints into NanoVG's, whose gradients have two colours: more stops become a small texture.
class PaintConverter {
 public:
  explicit PaintConverter(NVGcontext* vg) : vg_(vg) {}

  NVGpaint Convert(const Paint& paint);
  /// Call when the drawing that used the paints has been carried out.
  void ReleaseTextures();

 private:
  NVGpaint TwoStops(const Paint& paint) const;
  NVGpaint LinearRamp(const Paint& paint);
  NVGpaint RadialRamp(const Paint& paint);
  int Upload(const std::vector<Color>& pixels, int width);

  NVGcontext* vg_;
  std::vector<int> textures_;
};

}  // namespace ui
