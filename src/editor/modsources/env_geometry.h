#pragma once

#include "model/shapes/envelope_nodes.h"
#include "ui/geometry.h"

namespace editor {

/// Where a drawn envelope lies in its editor: time across the zoomed width, level up. The plot is the editor's bounds
/// less a 16-pixel header and a 10-pixel margin on the other sides.
struct MultiPointPlot {
  static constexpr float kNodeReach = 14, kSegmentReach = 10, kLoopReach = 8, kLoopStrip = 14;

  ui::Rect area;
  float zoom = 1;      ///< 1..8
  float scroll = 0;    ///< 0..1 - 1 / zoom: the share of the zoomed width left of the plot
  float timeSpan = 1;  ///< The time shown across the unzoomed width.

  static ui::Rect InnerOf(const ui::Rect& bounds) {
    return {bounds.left + 10, bounds.top + 16, bounds.right - 10, bounds.bottom - 10};
  }
  float ZoomedWidth() const { return area.Width() * zoom; }
  ui::Point NodeToScreen(const EnvNode& node) const;
  /// Time and level of a point, both limited to the plot.
  EnvNode ScreenToNode(ui::Point pos) const;

  /// The node nearest to `pos` within `kNodeReach`, the lower on a tie; -1 for none.
  int HitNode(const EnvNodeList& list, ui::Point pos) const;
  /// The first segment (by the index of its end node) whose straight midpoint lies within `kSegmentReach`; -1 for none.
  int HitSegmentHandle(const EnvNodeList& list, ui::Point pos) const;
  enum class LoopHandle { None, Start, End };
  /// A loop handle in the strip at the top of the plot, while the loop is on; the end wins where both are near.
  LoopHandle HitLoopHandle(const EnvNodeList& list, ui::Point pos) const;
  int NearestNodeByX(const EnvNodeList& list, float x) const;
  /// Where the segment ending at `node` has its grip.
  ui::Point SegmentMidpoint(const EnvNodeList& list, int node) const;
};

/// The wheel's zoom about the point under the pointer: zoom and scroll after `notches`.
void ZoomAbout(float& zoom, float& scroll, float notches, float pointerShare);
/// The largest scroll at a zoom.
inline float MaxScroll(float zoom) { return zoom > 1 ? 1 - 1 / zoom : 0; }

}  // namespace editor
