#pragma once

#include "ui/canvas.h"
#include "ui/gl/gl_surface.h"

/// The background of the envelope and LFO editors: a shaded panel with a faint spiral and an optional grid, which
/// thickens as the view zooms in. The editor draws its curves over it.
class GLBackdrop {
 public:
  struct Colors {
    ui::Color high, low;  ///< Top and bottom of the panel.
    ui::Color accent;     ///< Tints the spiral.
  };

  /// Renders again only when the zoom, the grid or the colours change. The corners are rounded by `cornerRadius`.
  void Draw(ui::Canvas& canvas, const ui::Rect& rect, float zoom, bool showGrid, const Colors& colors,
            float cornerRadius = 0) const;
  /// Renders the picture that `Draw` would show, without showing it: true when it rendered.
  bool Prepare(ui::Canvas& canvas, const ui::Rect& rect, float zoom, bool showGrid, const Colors& colors) const;

 private:
  // Draws the picture, or with `show` false only makes it.
  bool Make(ui::Canvas& canvas, const ui::Rect& rect, float zoom, bool showGrid, const Colors& colors,
            float cornerRadius, bool show) const;

  ui::GlSurface surface_;
};
