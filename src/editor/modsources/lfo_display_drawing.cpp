/*
 * Paints the LFO display from back to front: body and backdrop, guides, source picture, title, the
 * steps or the curve with its nodes, footer, frame, and the open grid slider over the rest. Draw
 * settles the plot and the activity, samples the curve into screen points and sets the clips that
 * the helpers paint under. The helpers are const and read the gesture, view, nodes and grid that
 * pointer handling changes, so a changed state shows at the next repaint. Prepare and OpaqueArea
 * repeat values that Draw uses and have to stay in step with it.
 */
#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/modsources/curve_strokes.h"
#include "editor/modsources/lfo_display_parts.h"
#include "editor/theme/palette.h"

namespace editor {
namespace {

constexpr float kHeaderHeight = 16, kCorner = 5, kFrameRadius = 6;

}  // namespace

// Handles go down before the nodes, so a node that lies close to a handle covers it. A gesture of
// another kind leaves dragged and bent at -1, which matches no index.
void LfoDisplay::DrawNodes(ui::Canvas& canvas) const {
  if (!ShowsNodes()) return;
  const int dragged = std::holds_alternative<DraggingNode>(gesture_) ? std::get<DraggingNode>(gesture_).index : -1;
  const int bent = std::holds_alternative<Bending>(gesture_) ? std::get<Bending>(gesture_).node : -1;
  // Segment i runs from node i - 1 to node i and keeps its bend on node i, so the loop starts at
  // 1.
  for (int i = 1; i < static_cast<int>(nodes_.size()); ++i) {
    if (!NodeShown(i - 1) && !NodeShown(i)) continue;
    const bool curved = std::abs(nodes_[static_cast<size_t>(i)].bend) > 0.001f;
    canvas.FillCircle(SegmentHandle(i), i == bent ? 2.4f : 1.5f,
                      i == bent ? Themed(ui::Argb(235, 255, 110, 220))
                      : curved  ? Themed(ui::Argb(220, 130, 225, 240))
                                : Themed(ui::Argb(150, 110, 190, 150)));
  }
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i) {
    if (!NodeShown(i)) continue;
    const bool hovered = i == hovered_ && dragged < 0;
    const float radius = i == dragged ? 2.6f : hovered ? 2.2f : 1.7f;
    const ui::Point p = NodePoint(i);
    if (i == dragged) canvas.FillCircle(p, radius + 5.6f, Themed(ui::Argb(80, 255, 200, 110)));
    canvas.FillCircle(p, radius + 1.6f,
                      i == dragged ? Themed(ui::Argb(220, 255, 200, 110))
                      : hovered    ? Themed(ui::Argb(110, 255, 200, 110))
                                   : Themed(ui::Argb(110, 120, 200, 255)));
    canvas.FillCircle(p, radius + 0.5f, Themed(ui::Rgb(10, 12, 18)));
    canvas.FillCircle(p, radius, Themed(ui::Rgb(150, 220, 255)));
  }
  if (dragged >= 0 && dragged < static_cast<int>(nodes_.size())) DrawValueBox(canvas, dragged);
}

void LfoDisplay::DrawValueBox(ui::Canvas& canvas, int node) const {
  constexpr float kWidth = 78, kHeight = 14, kAbove = 36, kBelow = 14;
  const ui::Rect& a = Plot().area;
  const ui::Point p = NodePoint(node);
  // The box is centred on the node, then pushed inside the plot: with the plot's left at 8 and the
  // node at x 20, 20 - 39 gives -19 and the box starts at 8. In a plot narrower than the box the
  // right edge wins.
  const float left = std::min(std::max(a.left, p.x - kWidth / 2), a.right - kWidth);
  // Above the node the box leaves 22 px free under it (36 - 14). A node less than 36 px below the
  // plot's top gets the box 14 px beneath it instead.
  const float top = p.y - kAbove < a.top ? p.y + kBelow : p.y - kAbove;
  const ui::Rect box{left, top, left + kWidth, top + kHeight};
  canvas.FillRoundRect(box, 4, Themed(ui::Argb(220, 12, 14, 22)));
  canvas.StrokeRoundRect(box, 4, Themed(ui::Argb(220, 255, 200, 110)), 1);
  const kvlfo::Node& n = nodes_[static_cast<size_t>(node)];
  char text[32];
  std::snprintf(text, sizeof text, "%.2f \u00b7 %+.2f", static_cast<double>(n.x), static_cast<double>(n.y));
  canvas.Text(text, box, {.size = 10, .color = Themed(ui::Argb(255, 240, 240, 250))});
}

void LfoDisplay::DrawGuides(ui::Canvas& canvas) const {
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  // The lines that nodes and painting snap to are the strong ones.
  for (const LfoGridLine& line : LfoGridLines(grid_)) {
    if (!view_.Shows(line.phase)) continue;
    const float x = plot.X(line.phase);
    canvas.Line({x, a.top}, {x, a.bottom},
                line.strong ? Themed(ui::Argb(150, 107, 120, 143)) : Themed(ui::Argb(110, 90, 100, 120)),
                line.strong ? 1.0f : 0.6f);
  }
  const ui::Color guide = Themed(ui::Argb(110, 97, 107, 128));
  for (const auto& [value, width] : {std::pair{1.0f, 0.7f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-1.0f, 0.7f}})
    canvas.Line({a.left, plot.LevelY(value)}, {a.right, plot.LevelY(value)}, guide, width);
  // The line the shape swings about is the strong one.
  const ui::Color strong = Themed(ui::Argb(190, 140, 158, 184));
  // A unipolar shape swings about a baseline away from level 0, so level 0 gets a weak line of its
  // own.
  if (plot.unipolar)
    canvas.Line({a.left, plot.LevelY(0)}, {a.right, plot.LevelY(0)}, Themed(ui::Argb(110, 97, 107, 128)), 0.6f);
  canvas.Line({a.left, plot.BaselineY()}, {a.right, plot.BaselineY()}, strong, 1.1f);
}

// Needs at least one point, because size() - 1 would wrap on an empty list; Draw checks that
// before the call. The points are taken to be spread evenly across the view's window.
void LfoDisplay::DrawCurve(ui::Canvas& canvas, const std::vector<ui::Point>& points, float activity) const {
  const LfoPlot plot = Plot();
  // The curve role's second member lights the curve, its third fills what waits, its first draws the line.
  const CurveColours colours{Pal(Col::Curve1), Pal(Col::Curve2), Pal(Col::Curve0)};
  const ui::Color main = colours.a;
  if (!playhead_ || !view_.Shows(*playhead_, 0)) {
    FillUnderCurve(canvas, points, plot.area, colours.b, 175);
    // An LFO that modulates nothing, or stands still, is drawn faint, with a slightly thinner halo.
    const bool inUse = activity >= 1;
    canvas.Polyline(points, inUse ? main.WithAlpha(160) : main.WithAlpha(static_cast<int>(140 * activity)),
                    ui::Pen::Round(inUse ? 5.2f : 5.0f));
    canvas.Polyline(points, colours.c.Faded(activity), ui::Pen::Round(1.8f));
    return;
  }
  // The part already played this cycle is lit, the rest waits in the companion colour; the dot rides the curve.
  const float x = plot.X(*playhead_);
  // The playhead's place in the window, 0 at its left and 1 at its right, picks the nearest
  // sample. With pan 0.25, span 0.5 and the playhead at 0.5 it is 0.5, which in a list of 257
  // points is index 128.
  const float across = (*playhead_ - view_.pan) / view_.Span();
  const size_t index =
      std::min(points.size() - 1, static_cast<size_t>(std::lround(across * static_cast<float>(points.size() - 1))));
  // The delay's fade grows the output from where it rests.
  const float base = plot.BaselineY();
  // At gain 0 the dot lies on the baseline and at 1 on the curve; with the baseline at 100, the
  // curve at 60 and gain 0.5 it is drawn at 80. The split below uses the curve's own height, so
  // the fade moves the dot and leaves the line as it is.
  const ui::Point dot{x, base + (points[index].y - base) * playGain_};
  const auto [played, rest] = SplitAt(points, {x, points[index].y});
  FillUnderCurve(canvas, played, plot.area, main, 235);
  FillUnderCurve(canvas, rest, plot.area, colours.b, 185);
  StrokePlayed(canvas, played, rest, colours);
  canvas.FillCircle(dot, 8, main.WithAlpha(45));
  canvas.FillCircle(dot, 5.2f, main.WithAlpha(110));
  canvas.FillCircle(dot, 4.2f, Themed(ui::Argb(220, 8, 10, 16)));
  canvas.FillCircle(dot, 2.8f, Themed(ui::Rgb(150, 220, 255)));
}

void LfoDisplay::DrawGridSlider(ui::Canvas& canvas) const {
  const ui::Rect track = LfoGridTrack(Bounds());
  canvas.FillRoundRect({track.left - 8, track.top - 20, track.right + 8, track.bottom + 8}, 6,
                       Themed(ui::Argb(210, 14, 16, 22)));
  const std::string title = grid_ > 0 ? "Grid: " + std::to_string(grid_) + " steps" : std::string("Grid: off");
  canvas.Text(title, {track.left, track.top - 16, track.right, track.top - 2},
              {.size = 10, .color = Themed(ui::Argb(220, 175, 178, 188)), .align = ui::Align::Left});
  canvas.FillRoundRect(track, 4, Themed(ui::Rgb(36, 36, 36)));
  canvas.StrokeRoundRect(track, 4, Themed(ui::Argb(150, 112, 112, 112)), 1);
  // The knob travels between 2 px inside either end, the same span that SetGridFromX reads back,
  // so the insets must change together. On a track 100 px wide a fill of 0.5 puts it 50 px from
  // the left.
  const float knob = track.left + 2 + (track.Width() - 4) * LfoGridFill(grid_);
  if (knob - (track.left + 2) > 1) {
    const ui::Rect filled{track.left + 2, track.top + 2, knob, track.bottom - 2};
    canvas.FillRoundRect(filled.Inset(-2), 5, Themed(ui::Argb(36, 110, 190, 240)));
    canvas.FillRoundRect(filled, 3, Themed(ui::Rgb(40, 95, 130)));
  }
  const ui::Point centre{knob, (track.top + track.bottom) / 2};
  canvas.FillCircle(centre, 6.2f, Themed(ui::Argb(220, 8, 10, 16)));
  canvas.FillCircle(centre, 4.4f, Themed(ui::Rgb(150, 220, 255)));
}

void LfoDisplay::DrawFooter(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  constexpr float kHelpSize = 9, kRoomForDepth = 64;
  // The help line is drawn whole or left out: 64 px stay free for the depth, so a display 200 px
  // wide takes up to 136 px of text.
  if (const std::string help = HelpLine(); ui::TextWidth(help, kHelpSize) <= r.Width() - kRoomForDepth)
    canvas.Text(help, {r.left + 6, r.bottom - 12, r.right, r.bottom - 2},
                {.size = kHelpSize,
                 .color = Themed(ui::Argb(120, 255, 200, 100)),
                 .align = ui::Align::Left,
                 .valign = ui::VAlign::Bottom});
  char depth[16];
  std::snprintf(depth, sizeof depth, "D:%.0f%%", static_cast<double>(ShownDepth()) * 100);
  const bool held = std::holds_alternative<DraggingDepth>(gesture_);
  canvas.Text(
      depth, {r.left, r.bottom - 14, r.right - 6, r.bottom - 2},
      {.size = 11,
       .color = held ? Themed(ui::Rgb(240, 250, 245)) : Themed(ui::Argb(180, 180, 240, 220)).Faded(ShownActivity()),
       .align = ui::Align::Right,
       .valign = ui::VAlign::Bottom});
}

// Colour and corner must match the body that Draw fills first, or the area reported as opaque
// would not be the one painted.
ui::Rect LfoDisplay::OpaqueArea() const {
  return OpaqueInside(Bounds(), kCorner, Skin(SkinRole::Display, Themed(ui::Rgb(12, 14, 22))));
}

// The rectangle, the flags and the colours are those of the backdrop_.Draw call below; change both
// together.
bool LfoDisplay::Prepare(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  return backdrop_.Prepare(canvas, {r.left, r.top + kHeaderHeight, r.right, r.bottom}, 1, false,
                           {Pal(Col::Display10), Pal(Col::Display11), Pal(Col::Accent0)});
}

void LfoDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, kCorner, Skin(SkinRole::Display, Themed(ui::Rgb(12, 14, 22))));
  backdrop_.Draw(canvas, {r.left, r.top + kHeaderHeight, r.right, r.bottom}, 1, false,
                 {Pal(Col::Display10), Pal(Col::Display11), Pal(Col::Accent0)}, kCorner);
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  const float activity = ShownActivity();
  {
    const auto clip = canvas.Clip({a.left, a.top, a.right, a.bottom + 1});
    DrawGuides(canvas);
  }
  // The source swings as far as the LFO's own curve does at its depth, and a little at the least.
  DrawLfoSourcePicture(canvas, Context(), picture_, a.left, a.right, plot.LevelY(0),
                       a.Height() / 2 * std::max(plot.depth, kLeastLfoDepth));
  canvas.Text("LFO " + std::to_string(lfo_ + 1), {r.left + 6, r.top + 1, r.right - 140, r.top + kHeaderHeight},
              {.size = 13,
               .color = Themed(ui::Rgb(180, 240, 220)).Faded(activity),
               .align = ui::Align::Left,
               .valign = ui::VAlign::Top});
  const LfoShape shown = Shown();
  std::vector<ui::Point> points;
  if (shown != LfoShape::StepSequence) {
    const std::vector<float> values = DrawnCurve();
    for (size_t i = 0; i < values.size(); ++i) {
      // The index is a share of the visible window, not of the cycle: at pan 0.5 and span 0.25,
      // sample 64 of 256 lies at phase 0.5625. Zooming in thus spreads the same number of points
      // over less of the cycle.
      const float phase = plot.PhaseAcross(static_cast<float>(i) / kLfoCurvePoints);
      points.push_back({plot.X(phase), plot.Y(values[i])});
    }
  }
  if (shown == LfoShape::StepSequence) DrawStepHeader(canvas, activity);
  {
    // A zoomed view cuts the shape at the plot's sides; nodes and the playhead's dot may reach a little beyond.
    const auto clip = canvas.Clip({a.left - kLfoPlotSide, a.top - 4, a.right + kLfoPlotSide, a.bottom + 4});
    {
      const float side = view_.IsZoomed() ? 0 : kLfoPlotSide;
      const auto cut = canvas.Clip({a.left - side, a.top - 4, a.right + side, a.bottom + 4});
      if (shown == LfoShape::StepSequence) DrawSteps(canvas, activity);
      if (!points.empty()) DrawCurve(canvas, points, activity);
    }
    // Paint mode hides the nodes; they are fitted to the table when a stroke ends, so during one
    // they would not match the curve.
    if (shown == LfoShape::UserTable && !paintMode_) DrawNodes(canvas);
  }
  DrawFooter(canvas);
  // The frame closes round the plot's body; the title stands above it.
  canvas.StrokeRoundRect({r.left, r.top + kHeaderHeight, r.right, r.bottom}, kFrameRadius, Pal(Col::Frame4), 1);
  if (gridOpen_) DrawGridSlider(canvas);
}

}  // namespace editor
