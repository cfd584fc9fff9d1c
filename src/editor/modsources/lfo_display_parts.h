#pragma once

namespace editor {

// What the LFO display's files share.

/// The entries of the "Shape" menu.
inline constexpr int kLfoShapeCount = 9;
/// The points that a cycle's curve is drawn through, across the view's window.
inline constexpr int kLfoCurvePoints = 256;
/// What a depth near 0 reads as, where a drag or a picture needs room.
inline constexpr float kLeastLfoDepth = 0.1f;
/// The plot's margins inside the display, in pixels.
inline constexpr float kLfoPlotTop = 20, kLfoPlotBottom = 12, kLfoPlotSide = 8;

}  // namespace editor
