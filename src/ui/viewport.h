#pragma once

#include "ui/geometry.h"

namespace ui {

/// Where a scene lies in a window's pixels.
struct Viewport {
  Point origin;  // whole pixels
  float scale = 1;

  /// As large as fits, centred between bars where the shapes differ.
  static Viewport Fit(const Rect& scene, int width, int height) {
    const Point size(static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    const float across = size.x / scene.Width(), down = size.y / scene.Height();
    // A size that is off only by its rounding to whole pixels is filled, so that no sliver of a bar shows.
    const bool sameShape = std::abs(across - down) * std::min(scene.Width(), scene.Height()) <= 1;
    const float scale = sameShape ? std::max(across, down) : std::min(across, down);
    const Point spare = size - Point(scene.Width(), scene.Height()) * scale;
    return {{std::trunc(spare.x / 2), std::trunc(spare.y / 2)}, scale};
  }

  Point ToScene(Point pixel) const { return {(pixel.x - origin.x) / scale, (pixel.y - origin.y) / scale}; }
  Point ToPixels(Point pos) const { return origin + pos * scale; }
  /// Every pixel that the rectangle touches.
  Rect ToPixels(const Rect& rect) const { return rect.Scaled(scale).Moved(origin.x, origin.y).RoundedOut(); }
  bool operator==(const Viewport&) const = default;
};

}  // namespace ui
