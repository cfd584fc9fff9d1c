#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace editor {

/// Which part of the sample the sample view shows: 1/zoom of it, from `scroll` (a fraction of the sample).
struct SampleZoom {
  static constexpr double kMostZoom = 1024, kZoomed = 1.001;
  static constexpr double kWheelStep = 1.5;

  double zoom = 1, scroll = 0;

  bool IsZoomed() const { return zoom > kZoomed; }
  /// Keeps the view inside the sample.
  void Clamp();
  /// Zooms by `factor` about the middle of the view; 0 or less shows the whole sample.
  void ZoomBy(double factor);
  /// A wheel turn of `notches` (positive away from the user) at `at` (0..1 of the view's width): the point of the
  /// sample under the pointer stays where it is.
  void Wheel(double notches, double at);
  /// Moves the view by `dx` of its width.
  void Pan(double dx) { scroll -= dx / zoom, Clamp(); }
  /// Centres the view on `at` (0..1 of the scroll bar).
  void ScrollTo(double at);

  /// A fraction of the sample where a point of the view lies, and back; the second may lie outside 0..1.
  double SampleAt(double viewFraction) const;
  double ViewAt(double sampleFraction) const { return (sampleFraction - scroll) * zoom; }
  /// The frames in view, of a sample of `frames`: [first, last).
  std::pair<std::int64_t, std::int64_t> Frames(std::int64_t frames) const;
};

/// The sign change of `samples` nearest to frame `at`, within 64 frames; `at` when there is none.
std::int64_t NearestZeroCrossing(std::span<const float> samples, std::int64_t at);

}  // namespace editor
