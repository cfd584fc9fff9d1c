#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace ui {

/// A position or an offset in scene units: x to the right, y downwards.
struct Point {
  float x = 0, y = 0;

  constexpr Point() = default;
  constexpr Point(float px, float py) : x(px), y(py) {}

  constexpr Point operator+(Point other) const { return {x + other.x, y + other.y}; }
  constexpr Point operator-(Point other) const { return {x - other.x, y - other.y}; }
  constexpr Point operator*(float factor) const { return {x * factor, y * factor}; }
  constexpr bool operator==(const Point&) const = default;
};

inline float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Angles are radians everywhere: 0 points right, and they grow clockwise on the screen.
inline Point OnCircle(Point centre, float radius, float angle) {
  return centre + Point(std::cos(angle), std::sin(angle)) * radius;
}

/// An axis-aligned rectangle. It holds its left and top edges, but not its right and bottom ones.
struct Rect {
  float left = 0, top = 0, right = 0, bottom = 0;

  constexpr Rect() = default;
  constexpr Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  static constexpr Rect Sized(float x, float y, float width, float height) { return {x, y, x + width, y + height}; }
  static constexpr Rect Around(Point centre, float width, float height) {
    return Sized(centre.x - width / 2, centre.y - height / 2, width, height);
  }
  static constexpr Rect Spanning(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  constexpr bool operator==(const Rect&) const = default;

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  constexpr float CentreX() const { return (left + right) / 2; }
  constexpr float CentreY() const { return (top + bottom) / 2; }
  constexpr Point Centre() const { return {CentreX(), CentreY()}; }
  constexpr Point TopLeft() const { return {left, top}; }
  /// The point at the given fractions of the width and the height.
  constexpr Point At(float across, float down) const { return {left + across * Width(), top + down * Height()}; }

  constexpr bool IsEmpty() const { return !(right > left && bottom > top); }
  constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr bool Contains(const Rect& r) const {
    return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
  }
  constexpr bool Intersects(const Rect& other) const { return !Intersection(other).IsEmpty(); }

  constexpr Rect Intersection(const Rect& r) const {
    return {std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom)};
  }
  constexpr Rect Union(const Rect& r) const {
    if (IsEmpty() || r.IsEmpty()) return IsEmpty() ? r : *this;
    return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom)};
  }

  /// Moves the edges inwards; negative amounts move them outwards.
  constexpr Rect Inset(float l, float t, float r, float b) const { return {left + l, top + t, right - r, bottom - b}; }
  constexpr Rect Inset(float dx, float dy) const { return Inset(dx, dy, dx, dy); }
  constexpr Rect Inset(float amount) const { return Inset(amount, amount); }
  constexpr Rect Moved(float dx, float dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  constexpr Rect Scaled(float factor) const { return {left * factor, top * factor, right * factor, bottom * factor}; }

  // The strip of the given thickness along one edge.
  constexpr Rect LeftStrip(float width) const { return {left, top, left + width, bottom}; }
  constexpr Rect RightStrip(float width) const { return {right - width, top, right, bottom}; }
  constexpr Rect TopStrip(float height) const { return {left, top, right, top + height}; }
  constexpr Rect BottomStrip(float height) const { return {left, bottom - height, right, bottom}; }

  /// One of `count` equal columns with `gap` between neighbours.
  constexpr Rect Column(int index, int count, float gap = 0) const {
    const float pitch = (Width() + gap) / static_cast<float>(count);
    return Sized(left + static_cast<float>(index) * pitch, top, pitch - gap, Height());
  }
  constexpr Rect Row(int index, int count, float gap = 0) const {
    const float pitch = (Height() + gap) / static_cast<float>(count);
    return Sized(left, top + static_cast<float>(index) * pitch, Width(), pitch - gap);
  }

  /// A centred rectangle of the given size, or as much of that size as fits.
  constexpr Rect Centred(float width, float height) const {
    return Around(Centre(), std::min(width, Width()), std::min(height, Height()));
  }
  /// Moved as little as possible to lie inside `area`. Where it is too large, its top left corner stays inside.
  constexpr Rect KeptInside(const Rect& area) const {
    return Sized(std::max(area.left, std::min(left, area.right - Width())),
                 std::max(area.top, std::min(top, area.bottom - Height())), Width(), Height());
  }
  constexpr Point Clamp(Point p) const {
    return {std::max(left, std::min(p.x, right)), std::max(top, std::min(p.y, bottom))};
  }
  /// The smallest rectangle with whole coordinates that holds this one.
  Rect RoundedOut() const { return {std::floor(left), std::floor(top), std::ceil(right), std::ceil(bottom)}; }
};

/// What `rects` leave outside `hole`: each whole, or the at most four parts of it around the hole, in order.
inline std::vector<Rect> CutOut(std::span<const Rect> rects, const Rect& hole) {
  std::vector<Rect> outside;
  for (const Rect& rect : rects) {
    const Rect cut = rect.Intersection(hole);
    if (cut.IsEmpty()) {
      outside.push_back(rect);
      continue;
    }
    for (const Rect& part :
         {Rect(rect.left, rect.top, rect.right, cut.top), Rect(rect.left, cut.bottom, rect.right, rect.bottom),
          Rect(rect.left, cut.top, cut.left, cut.bottom), Rect(cut.right, cut.top, rect.right, cut.bottom)})
      if (!part.IsEmpty()) outside.push_back(part);
  }
  return outside;
}

/// The radii of a rectangle's corners, clockwise from the top left. One number rounds all four alike.
struct Corners {
  float topLeft, topRight, bottomRight, bottomLeft;

  constexpr Corners(float all) : Corners(all, all, all, all) {}
  constexpr Corners(float tl, float tr, float br, float bl)
      : topLeft(tl), topRight(tr), bottomRight(br), bottomLeft(bl) {}
};

}  // namespace ui
