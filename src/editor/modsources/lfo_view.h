#pragma once

#include <string>
#include <vector>

#include "model/shapes/lfo_shape.h"
#include "ui/geometry.h"

namespace editor {

/// The part of an LFO's cycle that its display shows: 1/`zoom` of it, from phase `pan`.
struct LfoView {
  static constexpr float kMaxZoom = 8;
  float zoom = 1, pan = 0;

  float Span() const { return 1 / zoom; }
  bool IsZoomed() const { return zoom > 1.01f; }
  /// Whether `phase` lies in the window, or within `margin` of it.
  bool Shows(float phase, float margin = 1e-4f) const {
    return phase >= pan - margin && phase <= pan + Span() + margin;
  }
  /// Zoomed in by 1.25 a notch away from the user (out by 0.8 a notch toward), 1..8, keeping the phase at
  /// `across` (0 at the left of the plot, 1 at its right) where it is.
  LfoView ZoomedAt(float across, float notches) const;
  /// Moved by `phases` of the cycle, the window staying inside it.
  LfoView PannedBy(float phases) const;

  bool operator==(const LfoView&) const = default;
};

/// The grid that node drags and painting snap to: 0 for none, else 3..32 divisions of the cycle.
inline constexpr int kLfoGridMax = 32;
float SnapToLfoGrid(float phase, int grid);

/// A vertical line of the display's grid. Without a grid the cycle shows sixteenths, its quarters strong; with one,
/// the lines it snaps to are strong and a few fainter lines divide each of its steps.
struct LfoGridLine {
  float phase;
  bool strong;
};
std::vector<LfoGridLine> LfoGridLines(int grid);

/// The slider of the grid's pop-over: its track, the grid at a place along it (0..1 of its length; near the left
/// end is off) and how much of it a grid fills.
ui::Rect LfoGridTrack(const ui::Rect& display);
int LfoGridAt(float across);
float LfoGridFill(int grid);

/// The line along the bottom of the display that says what the pointer and the wheel do there.
std::string LfoHelpLine(LfoShape shape, const LfoView& view);

}  // namespace editor
