/*
 * Builds outlines as contours of straight chords, flattening curves and arcs as they are added, so
 * only points are ever stored. The curve, arc and shape builders all end in LineTo, which appends
 * to the last contour or begins one when none is open. Close and AsHole mark that last contour, so
 * they belong right after the shape they apply to. Dashed leaves its path alone and returns a new
 * one cut into open pieces.
 */
#include "ui/path.h"

#include <numbers>
#include <optional>

namespace ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How far a chord may stray from its curve, in scene units: a tenth of a pixel at the largest scales.
constexpr float kFlatness = 0.03f;
constexpr float kMaxChords = 512;
constexpr float kMaxDashesPerSegment = 10000;

// A NaN count fails the comparison and gives one chord; the cap is applied before the cast, so an
// infinite count stays in range.
int ChordCount(float wanted) { return wanted > 1 ? static_cast<int>(std::ceil(std::min(wanted, kMaxChords))) : 1; }

// A chord over angle a strays about radius * a * a / 8 from its arc, solved here for the count.
// Radius 24 over a quarter turn: sqrt(24 / 0.24) = 10, times 1.57, gives 16 chords.
int ChordsForArc(float radius, float sweep) {
  return ChordCount(std::abs(sweep) * std::sqrt(radius / (8 * kFlatness)));
}

}  // namespace

Path& Path::MoveTo(Point p) {
  contours_.emplace_back();
  return LineTo(p);
}

Path& Path::LineTo(Point p) {
  if (!IsOpen()) contours_.emplace_back();
  // A point that is not finite is dropped, so the line runs straight on to the next good one.
  if (std::isfinite(p.x) && std::isfinite(p.y)) contours_.back().points.push_back(p);
  return *this;
}

Path& Path::LinesTo(std::span<const Point> points) {
  for (Point p : points) LineTo(p);
  return *this;
}

Point Path::Last(Point fallback) const {
  return IsOpen() && !contours_.back().points.empty() ? contours_.back().points.back() : fallback;
}

Path& Path::QuadTo(Point control, Point end) {
  constexpr float kTwoThirds = 2.0f / 3;
  const Point start = Last(control);
  return CubicTo(start + (control - start) * kTwoThirds, end + (control - end) * kTwoThirds, end);
}

Path& Path::CubicTo(Point control1, Point control2, Point end) {
  const Point start = Last(control1);
  // The larger second difference of the control points bounds the curvature: a bend of 4 gives
  // sqrt(0.75 * 4 / 0.03) = 10 chords, and a straight, evenly spaced curve gives one.
  const float bend = std::max(Distance(start + control2, control1 * 2), Distance(control1 + end, control2 * 2));
  const int chords = ChordCount(std::sqrt(0.75f * bend / kFlatness));
  for (int i = 1; i <= chords; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(chords), u = 1 - t;
    LineTo(start * (u * u * u) + control1 * (3 * u * u * t) + control2 * (3 * u * t * t) + end * (t * t * t));
  }
  return *this;
}

Path& Path::Arc(Point centre, float radius, float from, float to) {
  if (radius <= 0) return LineTo(centre);
  const int chords = ChordsForArc(radius, to - from);
  for (int i = 0; i <= chords; ++i)
    LineTo(OnCircle(centre, radius, std::lerp(from, to, static_cast<float>(i) / static_cast<float>(chords))));
  return *this;
}

Path& Path::Close() {
  if (IsOpen()) contours_.back().closed = true;
  return *this;
}

// Adds one closed contour for each run of the curve on one side of the level. With level 0, the
// points (0,2) and (2,-2) meet it at (1,0) and give two triangles, one on each side.
Path& Path::AddAreaToLevel(std::span<const Point> curve, float level) {
  const auto sideOf = [level](Point p) { return p.y < level ? -1 : p.y > level ? 1 : 0; };
  std::vector<Point> stretch;
  const auto end = [&](Point meet) {
    stretch.push_back(meet);
    if (stretch.size() >= 3) MoveTo(stretch.front()).LinesTo(std::span(stretch).subspan(1)).Close();
    stretch.clear();
  };
  std::optional<Point> last;
  for (const Point p : curve) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const int side = sideOf(p);
    if (!last) {
      if (side != 0) stretch = {{p.x, level}, p};
    } else if (const int before = sideOf(*last); side == before) {
      if (side != 0) stretch.push_back(p);
    } else if (before == 0) {
      stretch = {*last, p};
    } else {
      // Where the curve reaches the line between the two points.
      const Point meet = side == 0 ? p : Point{last->x + (p.x - last->x) * (level - last->y) / (p.y - last->y), level};
      end(meet);
      if (side != 0) stretch = {meet, p};
    }
    last = p;
  }
  if (last && sideOf(*last) != 0) end({last->x, level});
  return *this;
}

Path& Path::AddRect(const Rect& rect, Corners radii) {
  const float largest = std::min(rect.Width(), rect.Height()) / 2;
  // Takes the corner, the direction from it towards the middle, and the angle at which its arc starts.
  const auto addCorner = [&](Point corner, Point inwards, float radius, float angle) {
    // A 20 by 10 rectangle limits a radius of 8 to 5, so neighbouring arcs never overlap. At
    // radius 0, Arc adds just the corner point.
    radius = std::max(0.0f, std::min(radius, largest));
    Arc(corner + inwards * radius, radius, angle, angle + kPi / 2);
  };
  contours_.emplace_back();
  addCorner({rect.left, rect.top}, {1, 1}, radii.topLeft, kPi);
  addCorner({rect.right, rect.top}, {-1, 1}, radii.topRight, -kPi / 2);
  addCorner({rect.right, rect.bottom}, {-1, -1}, radii.bottomRight, 0);
  addCorner({rect.left, rect.bottom}, {1, -1}, radii.bottomLeft, kPi / 2);
  return Close();
}

Path& Path::AddEllipse(const Rect& rect) {
  const int chords = ChordsForArc(std::max(rect.Width(), rect.Height()) / 2, 2 * kPi);
  contours_.emplace_back();
  // Stops short of the full turn, since closing draws the last chord.
  for (int i = 0; i < chords; ++i) {
    const Point unit = OnCircle({0.5f, 0.5f}, 0.5f, 2 * kPi * static_cast<float>(i) / static_cast<float>(chords));
    LineTo(rect.At(unit.x, unit.y));
  }
  return Close();
}

Path& Path::AsHole() {
  if (!contours_.empty()) contours_.back().hole = true;
  return *this;
}

Path Path::Dashed(float dash, float gap) const {
  if (!(dash > 0 && gap > 0)) return *this;
  Path result;
  for (const Contour& contour : contours_)
    if (!contour.points.empty()) result.AddDashes(contour, dash, gap);
  return result;
}

void Path::AddDashes(const Contour& contour, float dash, float gap) {
  const size_t count = contour.points.size();
  bool penDown = true;
  float untilChange = dash;
  MoveTo(contour.points[0]);
  // A closed contour gets one more segment, back to its first point by way of the modulo.
  for (size_t i = 1; i < count + contour.closed; ++i) {
    const Point from = contour.points[i - 1], to = contour.points[i % count];
    const float length = Distance(from, to);
    if (length > kMaxDashesPerSegment * (dash + gap)) return;
    for (; untilChange < length; untilChange += penDown ? dash : gap) {
      const Point p = from + (to - from) * (untilChange / length);
      penDown ? LineTo(p) : MoveTo(p);
      penDown = !penDown;
    }
    // The remainder carries the pattern round the corner. Dash 3 and gap 2 on a length of 10
    // change at 3, 5 and 8, leaving 0, so the next segment begins with a dash.
    untilChange -= length;
    if (penDown) LineTo(to);
  }
}

}  // namespace ui
