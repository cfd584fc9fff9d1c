#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/links/param_edits.h"
#include "engine/modulation/lfo_waves.h"
#include "model/params/param_families.h"

namespace editor {
namespace {
constexpr int kShapeCount = 9, kPoints = 128;
}

std::optional<float> FixedLfoValue(int shapeMenuIndex, float phase) {
  const LfoShape shape = LfoShapeFromMenu(shapeMenuIndex);
  if (!kvnode::IsFixedLfoWave(shape)) return std::nullopt;
  if (shape == LfoShape::Sine) return std::sin(6.28318531f * phase);  // exact, where the engine's is fast
  return kvnode::FixedLfoWave(shape, phase);
}

LfoDisplay::LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo)
    : Widget(context, bounds, kLfoIds.shape[lfo]), lfo_(lfo) {}

bool LfoDisplay::OnWheel(const ui::WheelEvent& event) {
  ParamEdits* params = Context().Links().params;
  if (!params || event.delta == 0 || InsideScrollingContainer(*this)) return false;
  const ParamId id = kLfoIds.shape[lfo_];
  const int next = std::clamp(params->Index(id) + (event.delta > 0 ? 1 : -1), 0, kShapeCount - 1);
  if (next != params->Index(id)) params->SetPlain(id, next);
  return true;
}

void LfoDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 5, Skin(SkinRole::Display, ui::Rgb(12, 14, 22)));
  const ui::Rect a{r.left + 8, r.top + 16, r.right - 8, r.bottom - 8};
  const float mid = (a.top + a.bottom) / 2;
  canvas.Line({a.left, mid}, {a.right, mid}, ui::Argb(50, 120, 150, 190), 0.6f);
  const ParamEdits* params = Context().Links().params;
  const int shape = params ? params->Index(kLfoIds.shape[lfo_]) : 0;
  canvas.Text(ParamDisplayWithUnit(), {r.left + 8, r.top + 2, r.right - 8, r.top + 14},
              {.size = 9, .color = ui::Argb(170, 140, 180, 220), .align = ui::Align::Left});
  if (!FixedLfoValue(shape, 0))
    return canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
  std::vector<ui::Point> points;
  for (int i = 0; i <= kPoints; ++i) {
    const float phase = std::min(static_cast<float>(i) / kPoints, 0.9999f);
    const float value = *FixedLfoValue(shape, phase);
    points.push_back({a.left + a.Width() * static_cast<float>(i) / kPoints, mid - value * a.Height() / 2});
  }
  canvas.Polyline(points, Skin(SkinRole::Curve, ui::Rgb(255, 170, 90)), ui::Pen(1.6f));
  canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
}

}  // namespace editor
