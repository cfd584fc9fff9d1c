#pragma once

#include <array>
#include <initializer_list>
#include <span>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

struct ColorStop {
  float position = 0;  // 0..1 along the gradient
  Color color;
};

/// What a shape is filled or stroked with: a colour (which converts by itself) or a gradient.
class Paint {
 public:
  enum class Kind { Solid, Linear, Radial };
  static constexpr size_t kMaxStops = 4;
  /// In rising order of position. The end colours go on beyond the first and the last stop.
  using Stops = std::initializer_list<ColorStop>;

  Paint(Color color) : Paint(Kind::Solid, {}, {}, {{0, color}}) {}
  static Paint Linear(Point from, Point to, Stops stops) { return {Kind::Linear, from, to, stops}; }
  static Paint Radial(Point centre, float radius, Stops stops) {
    return {Kind::Radial, centre, centre + Point(radius, 0), stops};
  }
  static Paint Vertical(const Rect& r, Color top, Color bottom) {
    return Linear(r.TopLeft(), {r.left, r.bottom}, {{0, top}, {1, bottom}});
  }
  static Paint Horizontal(const Rect& r, Color left, Color right) {
    return Linear(r.TopLeft(), {r.right, r.top}, {{0, left}, {1, right}});
  }

  Kind GetKind() const { return kind_; }
  Point From() const { return from_; }
  Point To() const { return to_; }
  /// Never empty.
  std::span<const ColorStop> GetStops() const { return {stops_.data(), std::max<size_t>(count_, 1)}; }

 private:
  Paint(Kind kind, Point from, Point to, Stops stops)
      : kind_(kind), from_(from), to_(to), count_(std::min(stops.size(), kMaxStops)) {
    std::copy_n(stops.begin(), count_, stops_.begin());
  }

  Kind kind_;
  Point from_, to_;
  size_t count_;
  std::array<ColorStop, kMaxStops> stops_;
};

/// How a line is drawn. A bare width converts by itself.
struct Pen {
  float width;
  bool roundCaps = false, roundJoins = false;
  float dash = 0, gap = 0;

  constexpr Pen(float lineWidth = 1) : width(lineWidth) {}
  /// Round ends and round corners.
  static constexpr Pen Round(float width) {
    Pen pen(width);
    pen.roundCaps = pen.roundJoins = true;
    return pen;
  }
  static constexpr Pen Dashed(float width, float dash, float gap) {
    Pen pen(width);
    pen.dash = dash;
    pen.gap = gap;
    return pen;
  }
};

}  // namespace ui
