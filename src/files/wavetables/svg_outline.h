#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "files/wavetables/svg_drawing.h"

/// SVG's path data, shapes and transforms, turned into polygons.
namespace svg {

/// Far beyond any drawing that is meant as a picture; a file that reaches it is taken to be hostile.
inline constexpr std::size_t kMostPoints = 4'000'000;
inline constexpr int kCurveSteps = 24;
inline constexpr double kArcStepRadians = std::numbers::pi / 24;
/// Coordinates are clamped to this, so that sums of them stay finite in single precision.
inline constexpr double kLargestCoordinate = 1e9;

/// An SVG transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  SvgPoint Apply(double x, double y) const {
    const auto clamp = [](double v) {
      return static_cast<float>(std::isfinite(v) ? std::clamp(v, -kLargestCoordinate, kLargestCoordinate) : 0.0);
    };
    return {clamp(a * x + c * y + e), clamp(b * x + d * y + f)};
  }
  Affine Then(const Affine& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
  }
};

/// Takes a number off the front of the text, after spaces and commas.
std::optional<double> TakeNumber(std::string_view& text);
/// All the numbers of a list such as "points" or "viewBox".
std::vector<double> Numbers(std::string_view text);
Affine ParseTransform(std::string_view text);

/// Turns path data, shapes and their transforms into polygons, counting the points of the whole drawing.
class Outliner {
 public:
  struct Vec {
    double x = 0, y = 0;
  };

  Outliner(const Affine& transform, std::size_t& points) : transform_(transform), points_(points) {}

  bool Overflowed() const { return points_ > kMostPoints; }
  std::vector<std::vector<SvgPoint>> Take() {
    Close();
    return std::move(contours_);
  }

  void MoveTo(double x, double y) {
    Close();
    start_ = {x, y};
    contours_.emplace_back();
    LineTo(x, y);
  }
  void LineTo(double x, double y) {
    if (contours_.empty()) contours_.emplace_back();
    if (Overflowed()) return;
    ++points_;
    contours_.back().push_back(transform_.Apply(x, y));
    at_ = {x, y};
  }
  void CubicTo(Vec c1, Vec c2, Vec end) {
    const Vec p0 = at_;
    for (int i = 1; i <= kCurveSteps; ++i) {
      const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
      const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      LineTo(w0 * p0.x + w1 * c1.x + w2 * c2.x + w3 * end.x, w0 * p0.y + w1 * c1.y + w2 * c2.y + w3 * end.y);
    }
  }
  void QuadTo(Vec control, Vec end) {
    const Vec p0 = at_;
    CubicTo({p0.x + 2.0 / 3 * (control.x - p0.x), p0.y + 2.0 / 3 * (control.y - p0.y)},
            {end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)}, end);
  }
  void ArcTo(double rx, double ry, double rotationDeg, bool large, bool sweep, Vec end);
  void ClosePath() {
    Close();
    at_ = start_;
  }
  void Ellipse(double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    const int steps = 96;
    for (int i = 0; i < steps; ++i) {
      const double angle = 2 * std::numbers::pi * i / steps;
      const double x = cx + rx * std::cos(angle), y = cy + ry * std::sin(angle);
      if (i == 0) {
        MoveTo(x, y);
      } else {
        LineTo(x, y);
      }
    }
    ClosePath();
  }

  Vec At() const { return at_; }

 private:
  void Close() {
    if (!contours_.empty() && contours_.back().size() < 2) contours_.pop_back();
  }

  Affine transform_;
  std::size_t& points_;
  std::vector<std::vector<SvgPoint>> contours_;
  Vec start_, at_;
};

/// Follows the commands of a "d" attribute until they end or make no sense.
void TracePathData(std::string_view data, Outliner& out);

}  // namespace svg
