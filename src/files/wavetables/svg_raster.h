#pragma once

#include <vector>

#include "base/result.h"
#include "files/wavetables/svg_drawing.h"

/// A picture as planes of values 0..1, row by row from the top.
struct RasterImage {
  int width = 0, height = 0;
  /// The colours are painted over black, so they already carry the coverage; `alpha` is the coverage alone. The colours
  /// are empty when they were not asked for.
  std::vector<float> red, green, blue, alpha;
};

/// Fills the drawing's shapes, with their view box stretched over the picture, four rows of samples to a pixel row and
/// exact coverage along each row. Both sizes must be 1 or more. A drawing that would take far longer to paint than any
/// real one is refused. Without `colours`, only the coverage is painted and the colour planes stay empty.
Result<RasterImage> RasteriseSvg(const SvgDrawing& drawing, int width, int height, bool colours = true);
