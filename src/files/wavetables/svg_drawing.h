#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "base/result.h"

/// A point of an SVG drawing, in the units of its view box.
struct SvgPoint {
  float x = 0, y = 0;
};

/// One filled element, its curves and arcs flattened into closed polygons.
struct SvgShape {
  std::vector<std::vector<SvgPoint>> contours;
  std::array<float, 3> rgb{};  ///< 0..1.
  float opacity = 1;
  bool evenOdd = false;
};

/// The filled shapes of an SVG file, in painting order. Strokes, text, gradients and images are not drawn: a shape
/// painted with a gradient counts as black.
struct SvgDrawing {
  float left = 0, top = 0, width = 0, height = 0;  ///< The view box; both sizes above 0.
  std::vector<SvgShape> shapes;
  /// The outline of the first `path` element, in the order it was drawn, whether it is filled or not.
  std::vector<std::vector<SvgPoint>> firstPath;
};

/// Reads the drawing. A file with more points than any real drawing has, or nested too deeply, is refused.
Result<SvgDrawing> ParseSvg(std::string_view text);

/// Whether the file looks like an SVG drawing, by its name or its first bytes.
bool IsSvgFile(std::string_view path, std::string_view firstBytes);
