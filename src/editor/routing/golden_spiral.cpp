/*
 * Builds a logarithmic spiral as a path, cut wherever it leaves the height it is given, and paints
 * that one path as a wide glow under a thin line with a dot on top.
 */
#include "editor/routing/golden_spiral.h"

#include <algorithm>
#include <cmath>

#include "ui/canvas.h"

namespace editor {
namespace {

constexpr float kPhi = 1.618034f;
constexpr float kStepRadians = 0.1f;
constexpr float kLastAngle = 21.362831f;      // 6.8 turns
constexpr float kQuarterTurns = 0.63661975f;  // per radian: the radius grows by phi every quarter turn
// Equals kLastAngle times kQuarterTurns, so the growth cancels the division in r0: the radius
// starts at about 1/695 of `size` and ends close to it.
constexpr float kInnerPower = 13.6f;

}  // namespace

ui::Path GoldenSpiral(const ui::Rect& bounds, ui::Point centre, float size, float yScale) {
  ui::Path path;
  const float r0 = size / std::pow(kPhi, kInnerPower);
  bool drawing = false;
  for (float theta = 0; theta <= kLastAngle; theta += kStepRadians) {
    const float rho = r0 * std::pow(kPhi, theta * kQuarterTurns);
    if (rho > size) break;
    const ui::Point p{centre.x + rho * std::cos(theta), centre.y + rho * std::sin(theta) * yScale};
    if (p.y < bounds.top + 2 || p.y > bounds.bottom - 2) {
      // Without this the next visible point would be joined to the last one by a straight line
      // across the gap.
      drawing = false;
      continue;
    }
    drawing ? path.LineTo(p) : path.MoveTo(p);
    drawing = true;
  }
  return path;
}

void DrawGoldenSpiralMark(ui::Canvas& canvas, const ui::Rect& bounds, ui::Point centre, float size, float yScale,
                          int glowAlpha, int lineAlpha) {
  const ui::Path spiral = GoldenSpiral(bounds, centre, size, yScale);
  canvas.Stroke(spiral, ui::Argb(glowAlpha, 200, 160, 240), ui::Pen(6));
  canvas.Stroke(spiral, ui::Argb(lineAlpha, 222, 186, 252), ui::Pen(1.6f));
  canvas.FillCircle(centre, 2.2f, ui::Argb(std::min(lineAlpha + 30, 255), 222, 186, 252));
}

}  // namespace editor
