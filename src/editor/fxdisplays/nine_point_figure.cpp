/*
 * Works out nine rim points from the widget's bounds at each draw and strokes two closed lines
 * through them in fixed orders. No layout is stored, so new bounds need no update here. The
 * callback given at construction is the only state: it decides whether the widget takes the mouse
 * and whether a press does anything.
 */
#include "editor/fxdisplays/nine_point_figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "ui/canvas.h"
#include "ui/path.h"

namespace editor {
namespace {

constexpr float kRadiusShare = 0.42f;  // of the smaller side
constexpr float kHaloGap = 2, kHaloWidth = 1.8f, kRimWidth = 1.6f, kTriangleWidth = 1.3f, kLoopWidth = 1.1f;
constexpr float kMajorDot = 2.6f, kMinorDot = 1.8f;
constexpr std::array<int, 3> kTriangle = {0, 3, 6};
constexpr std::array<int, 6> kLoop = {1, 4, 2, 8, 5, 7};

// `order` must hold at least one index, since front() and subspan(1) are undefined on an empty
// span, and each index must be below kPoints.
void StrokeClosed(ui::Canvas& canvas, const NinePointFigure::Layout& layout, std::span<const int> order,
                  ui::Color colour, float width) {
  ui::Path path;
  path.MoveTo(layout.points[static_cast<size_t>(order.front())]);
  for (const int k : order.subspan(1)) path.LineTo(layout.points[static_cast<size_t>(k)]);
  path.Close();
  canvas.Stroke(path, colour, ui::Pen(width));
}

}  // namespace

NinePointFigure::NinePointFigure(EditorContext& context, const ui::Rect& bounds, std::function<void()> onClick)
    : Widget(context, bounds), onClick_(std::move(onClick)) {
  // The member is tested, because the parameter has already been moved from.
  SetIgnoresMouse(!onClick_);
  if (onClick_) SetTooltip(kHint);
}

NinePointFigure::Layout NinePointFigure::LayoutFor(const ui::Rect& b) {
  Layout layout{.centre = b.Centre(), .radius = kRadiusShare * std::min(b.Width(), b.Height())};
  for (int k = 0; k < kPoints; ++k) {
    // The quarter turn taken off puts point 0 at the top, as y grows downwards: k = 0 gives -90
    // degrees and k = 3 gives 30, at the lower right.
    const float angle = 2 * std::numbers::pi_v<float> * k / kPoints - std::numbers::pi_v<float> / 2;
    layout.points[static_cast<size_t>(k)] = {layout.centre.x + layout.radius * std::cos(angle),
                                             layout.centre.y + layout.radius * std::sin(angle)};
  }
  return layout;
}

void NinePointFigure::Draw(ui::Canvas& canvas) const {
  const Layout layout = LayoutFor(Bounds());
  const ui::Color white = ui::Rgb(255, 255, 255);
  canvas.StrokeCircle(layout.centre, layout.radius + kHaloGap, white.WithAlpha(55), ui::Pen(kHaloWidth));
  canvas.FillCircle(layout.centre, layout.radius, ui::Rgb(0, 0, 0));
  canvas.StrokeCircle(layout.centre, layout.radius, white, ui::Pen(kRimWidth));
  StrokeClosed(canvas, layout, kTriangle, white, kTriangleWidth);
  StrokeClosed(canvas, layout, kLoop, white, kLoopWidth);
  for (int k = 0; k < kPoints; ++k)
    canvas.FillCircle(layout.points[static_cast<size_t>(k)], k % 3 == 0 ? kMajorDot : kMinorDot, white);
  canvas.FillCircle(layout.centre, kMinorDot, white);
}

void NinePointFigure::OnMouseDown(const ui::MouseEvent& /*event*/) {
  // Calling an empty std::function would throw.
  if (onClick_) onClick_();
}

}  // namespace editor
