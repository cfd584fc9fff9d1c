/*
 * Maps between the plot's pixels and a shape's phase and value, and finds the node or segment
 * under a point. Plot gathers the area, view, depth and polarity anew on each call. Hit tests
 * measure against NodePoint and SegmentHandle, which drawing uses as well, so what is seen is what
 * takes the press.
 */
#include "editor/modsources/lfo_display.h"

#include <algorithm>

#include "editor/links/param_edits.h"
#include "editor/modsources/lfo_display_parts.h"
#include "model/params/param_families.h"

namespace editor {
namespace {

constexpr float kNodeReach = 9;            ///< px from a node or a segment handle that still takes it
constexpr float kNodeShownMargin = 0.02f;  ///< phase beyond the view's window where nodes still show

float Distance2(ui::Point a, ui::Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

}  // namespace

float LfoPlot::PhaseAt(float x) const {
  return std::clamp(PhaseAcross((x - area.left) / std::max(area.Width(), 1.0f)), 0.0f, 1.0f);
}

// Level runs from 1 at the plot's top to -1 at its bottom, and dividing by the depth undoes the
// curve's scaling. At depth 0.5 a level of -0.25 gives -0.5 when bipolar and 0.5 when unipolar.
// The least depth keeps the division finite.
float LfoPlot::ValueAt(float y) const {
  const float level = ((area.top + area.bottom) / 2 - y) / std::max(area.Height() / 2, 1.0f);
  const float d = std::max(depth, kLeastLfoDepth);
  return std::clamp(unipolar ? (level + 1) / d - 1 : level / d, -1.0f, 1.0f);
}

LfoPlot LfoDisplay::Plot() const {
  const ui::Rect r = Bounds();
  const ParamEdits* params = Context().Links().params;
  return {{r.left + kLfoPlotSide, r.top + kLfoPlotTop, r.right - kLfoPlotSide, r.bottom - kLfoPlotBottom},
          view_,
          ShownDepth(),
          params && params->IsOn(kLfoIds.polarity[lfo_])};
}

ui::Point LfoDisplay::NodePoint(int index) const {
  const LfoPlot plot = Plot();
  const kvlfo::Node& n = nodes_[static_cast<size_t>(index)];
  return {plot.X(n.x), plot.Y(n.y)};
}

// Needs an index of 1 or more. The height comes from the table, not from the two nodes, so the
// handle of a bent segment sits on the curve.
ui::Point LfoDisplay::SegmentHandle(int index) const {
  const LfoPlot plot = Plot();
  const float phase = (nodes_[static_cast<size_t>(index - 1)].x + nodes_[static_cast<size_t>(index)].x) / 2;
  return {plot.X(phase), plot.Y(std::clamp(ReadLfoTable(user_.table, phase), -1.0f, 1.0f))};
}

bool LfoDisplay::NodeShown(int index) const {
  return view_.Shows(nodes_[static_cast<size_t>(index)].x, kNodeShownMargin);
}

bool LfoDisplay::HasNodeAt(ui::Point pos) const { return Shown() == LfoShape::UserTable && NodeAt(pos) >= 0; }

int LfoDisplay::NodeAt(ui::Point pos) const {
  int best = -1;
  float bestDistance = kNodeReach * kNodeReach;
  for (int i = 0; i < static_cast<int>(nodes_.size()); ++i)
    if (const float d = Distance2(NodePoint(i), pos); NodeShown(i) && d < bestDistance) best = i, bestDistance = d;
  return best;
}

// Takes the first segment in reach, not the nearest as NodeAt does.
int LfoDisplay::SegmentAt(ui::Point pos) const {
  for (int i = 1; i < static_cast<int>(nodes_.size()); ++i)
    if ((NodeShown(i - 1) || NodeShown(i)) && Distance2(SegmentHandle(i), pos) < kNodeReach * kNodeReach) return i;
  return -1;
}

ui::Rect LfoDisplay::DepthZone() const {
  const ui::Rect r = Bounds();
  constexpr float kLabelSize = 11, kPad = 6;
  const float width = ui::TextWidth("D:100%", kLabelSize) + 2 * kPad;
  return {r.right - kPad - width, r.bottom - kLfoPlotBottom - 2, r.right, r.bottom};
}

// The order follows PressOverlay: the open slider comes before the depth corner.
ui::Cursor LfoDisplay::CursorAt(ui::Point pos) const {
  if (gridOpen_) return ui::Cursor::Arrow;
  if (DepthZone().Contains(pos)) return ui::Cursor::UpDown;
  const LfoShape shown = Shown();
  if (shown != LfoShape::SampleAndHold && shown != LfoShape::SmoothRandom) return ui::Cursor::Crosshair;
  return Plot().area.Contains(pos) ? ui::Cursor::UpDown : ui::Cursor::Arrow;
}

}  // namespace editor
