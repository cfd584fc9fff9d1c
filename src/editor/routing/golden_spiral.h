#pragma once

#include "ui/path.h"

namespace ui {
class Canvas;
}

namespace editor {

/// A golden spiral out from (x, y) to the radius `size`, squeezed vertically by `yScale`. The parts outside `bounds`'
/// height less 2 px on each side are left out, each visible run a contour of its own.
ui::Path GoldenSpiral(const ui::Rect& bounds, ui::Point centre, float size, float yScale);
/// The spiral as a mark: a wide glow, a thin line and a dot at its centre, at the two opacities given (0..255).
void DrawGoldenSpiralMark(ui::Canvas& canvas, const ui::Rect& bounds, ui::Point centre, float size, float yScale,
                          int glowAlpha, int lineAlpha);

}  // namespace editor
