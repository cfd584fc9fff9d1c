/*
 * Draws the placeholder for an empty effects chain: three linked boxes with a small wave in each,
 * and two lines of text below. Everything is placed from the widget's bounds on each call, so
 * nothing is kept between draws.
 */
#include "editor/fx/fx_empty_state.h"

#include <cmath>
#include <numbers>

#include "ui/canvas.h"

namespace editor {

void FxEmptyState::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  if (r.Width() < kMinWidth || r.Height() < kMinHeight) return;
  constexpr float kBoxWidth = 34, kBoxPitch = 60, kHalfHeight = 11, kGlyphWidth = 22;
  constexpr int kGlyphPoints = 9;
  // The boxes span 2 * 60 + 34 = 154, so starting 77 left of the centre centres them.
  const float y = r.top + 0.32f * r.Height(), x0 = r.CentreX() - 77;
  const ui::Color box = ui::Rgb(140, 200, 190);
  for (int i = 0; i < 3; ++i) {
    const float left = x0 + kBoxPitch * static_cast<float>(i);
    const ui::Rect cell{left, y - kHalfHeight, left + kBoxWidth, y + kHalfHeight};
    canvas.FillRoundRect(cell, 5, box.WithAlpha(26));
    canvas.StrokeRoundRect(cell, 5, box.WithAlpha(70), ui::Pen(1.2f));
    // The gap between boxes is 60 - 34 = 26, so a line of 20 leaves 3 free at each end. The last
    // box has no neighbour to link to.
    if (i < 2) canvas.Line({cell.right + 3, y}, {cell.right + 23, y}, box.WithAlpha(40), ui::Pen(1.2f));
    // A wave in each box, flatter from box to box.
    const float depth = 4.5f - 1.2f * static_cast<float>(i);
    ui::Point last{};
    for (int k = 0; k < kGlyphPoints; ++k) {
      // Nine points give t from 0 to 1 in eighths, one full sine period.
      const float t = static_cast<float>(k) / (kGlyphPoints - 1);
      const ui::Point point{cell.left + 6 + kGlyphWidth * t, y + std::sin(2 * std::numbers::pi_v<float> * t) * depth};
      if (k > 0) canvas.Line(last, point, box.WithAlpha(70), ui::Pen(1));
      last = point;
    }
  }
  canvas.Text("No effects in the chain", {r.left, y + 26, r.right, y + 46},
              {.size = 13.5f, .color = ui::Argb(235, 208, 214, 228)});
  canvas.Text("Route effects from an OSC card, the Sampler or the Mini Sampler, or use ADD FX above.",
              {r.left, y + 48, r.right, y + 64}, {.size = 10.5f, .color = ui::Argb(170, 150, 158, 178)});
}

}  // namespace editor
