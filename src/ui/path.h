#pragma once

#include <span>
#include <vector>

#include "ui/geometry.h"

namespace ui {

/// An outline to fill or stroke. Curves are flattened as they are added, so it is plain geometry that needs no
/// window. Points that are not finite are left out.
class Path {
 public:
  struct Contour {
    std::vector<Point> points;
    bool closed = false;
    bool hole = false;
  };

  /// Starts a new contour.
  Path& MoveTo(Point p);
  // These go on from the last point; on an empty path or after Close they start a contour.
  Path& LineTo(Point p);
  Path& LinesTo(std::span<const Point> points);
  Path& QuadTo(Point control, Point end);
  Path& CubicTo(Point control1, Point control2, Point end);
  /// Clockwise when `to` is the larger angle, else the other way round.
  Path& Arc(Point centre, float radius, float from, float to);
  Path& Close();

  // Each of these is a closed contour of its own.
  Path& AddRect(const Rect& rect, Corners radii = 0);
  Path& AddEllipse(const Rect& rect);
  /// The area between `curve`, whose points run left to right, and the line y = `level`: a contour for each stretch
  /// of the curve on one side of the line, from where it leaves the line to where it comes back. As one contour, a
  /// curve whose parts above and below weigh the same would enclose almost no area, and the fill would turn its edges
  /// outwards on one side or the other as rounding fell.
  Path& AddAreaToLevel(std::span<const Point> curve, float level);
  /// Cuts the last contour out of the others when the path is filled.
  Path& AsHole();

  /// The pieces that are left when `gap` is skipped after every `dash` of length.
  Path Dashed(float dash, float gap) const;
  const std::vector<Contour>& Contours() const { return contours_; }

 private:
  bool IsOpen() const { return !contours_.empty() && !contours_.back().closed; }
  Point Last(Point fallback) const;
  void AddDashes(const Contour& contour, float dash, float gap);

  std::vector<Contour> contours_;
};

}  // namespace ui
