/*
 * Holds the arithmetic behind the LFO display's zoom window, grid and help line. Views are values:
 * zooming and panning return a new one, with ClampPan keeping the window inside the cycle.
 * LfoGridAt and LfoGridFill are the two directions of the grid slider and must use the same scale.
 */
#include "editor/modsources/lfo_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace editor {
namespace {
constexpr float kZoomPerNotch = 1.25f;
constexpr float kGridOffBelow = 0.04f;  ///< of the slider's length
constexpr int kPlainLines = 16, kPlainBeats = 4;
constexpr int kFinestDivided = 8, kCoarseLines = 2;  ///< coarser grids get about sixteen lines, finer ones halves

// The window is 1 / zoom wide, so the largest pan is what remains: 0.75 at zoom 4, and 0 at zoom
// 1.
float ClampPan(float pan, float zoom) { return std::clamp(pan, 0.0f, std::max(1 - 1 / zoom, 0.0f)); }
}  // namespace

LfoView LfoView::ZoomedAt(float across, float notches) const {
  const float next = std::clamp(zoom * std::pow(kZoomPerNotch, notches), 1.0f, kMaxZoom);
  // The phase under the pointer is pan + across / zoom, and the new pan is solved to keep it. From
  // zoom 1 and pan 0, one notch at across 0.5 gives 0.5 - 0.4 = 0.1, a window of 0.1..0.9 still
  // centred on 0.5. Near the ends of the cycle the limit wins and that phase shifts.
  return {next, ClampPan(across / zoom + pan - across / next, next)};
}

LfoView LfoView::PannedBy(float phases) const { return {zoom, ClampPan(pan + phases, zoom)}; }

float SnapToLfoGrid(float phase, int grid) {
  if (grid <= 0) return phase;
  const float steps = static_cast<float>(grid);
  return std::round(phase * steps) / steps;
}

std::vector<LfoGridLine> LfoGridLines(int grid) {
  const int beats = grid > 0 ? grid : kPlainBeats;
  // Rounded up to reach at least sixteen lines: grid 3 gets 6 parts a step, 18 in all, and grid 8
  // gets 2, 16 in all. Grid 12 is past the limit and simply halves its steps, giving 24.
  const int divided = grid <= 0                ? kPlainLines / kPlainBeats
                      : grid <= kFinestDivided ? (kPlainLines + grid - 1) / grid
                                               : kCoarseLines;
  const int count = beats * divided;
  std::vector<LfoGridLine> lines;
  lines.reserve(static_cast<size_t>(count) + 1);
  // Runs to count inclusive, so both edges of the cycle get a line, and both are strong.
  for (int i = 0; i <= count; ++i)
    lines.push_back({static_cast<float>(i) / static_cast<float>(count), i % divided == 0});
  return lines;
}

ui::Rect LfoGridTrack(const ui::Rect& display) {
  constexpr float kInset = 14, kTop = 44, kHeight = 14, kLongest = 190;
  const float left = display.left + kInset;
  return {left, display.top + kTop, left + std::min(display.Width() - 2 * kInset, kLongest),
          display.top + kTop + kHeight};
}

int LfoGridAt(float across) {
  if (across > 1) return kLfoGridMax;
  if (across < kGridOffBelow) return 0;
  // The middle gives 15 + 2 = 17 and the end 32. Just above the off zone, 0.04 * 30 rounds to 1,
  // so the smallest grid is 3 and never 2.
  return static_cast<int>(std::lround(across * (kLfoGridMax - 2))) + 2;
}

float LfoGridFill(int grid) {
  return grid <= 0 ? 0 : std::clamp(static_cast<float>(grid - 2) / (kLfoGridMax - 2), 0.0f, 1.0f);
}

// The zoom factor is added only for a zoomed drawn shape; the other texts are fixed.
std::string LfoHelpLine(LfoShape shape, const LfoView& view) {
  switch (shape) {
    case LfoShape::SampleAndHold:
    case LfoShape::SmoothRandom: return "Drag:depth  RMB:tools  Whl:zoom  (draw: select Custom)";
    case LfoShape::StepSequence: return "LMB:set step  Bottom row:gate  RMB:glide / ratchet  Whl:zoom";
    case LfoShape::UserTable: {
      if (!view.IsZoomed()) return "LMB:add/drag  RMB node:curve/delete  (empty:tools)  Whl:zoom";
      char text[80];
      std::snprintf(text, sizeof text, "LMB:add/drag  RMB:menu  Whl:zoom  Alt+Drag:pan  [%.0fx]",
                    static_cast<double>(view.zoom));
      return text;
    }
    default: return "LMB:edit (\u2192Custom)  RMB:tools  Whl:zoom";
  }
}

}  // namespace editor
