#include "editor/modsources/lfo_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/links/param_edits.h"
#include "engine/modulation/lfo_waves.h"
#include "model/params/param_families.h"
#include "plugin/session/shape_edits.h"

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

float LfoPlot::PhaseAt(float x) const { return std::clamp((x - area.left) / area.Width(), 0.0f, 1.0f); }

float LfoPlot::ValueAt(float y) const {
  return std::clamp(((area.top + area.bottom) / 2 - y) / (area.Height() / 2), -1.0f, 1.0f);
}

void PaintTable(LfoTable& table, float fromPhase, float fromValue, float toPhase, float toValue) {
  constexpr int kLast = kLfoTableSize - 1;
  const int from = static_cast<int>(std::lround(std::clamp(fromPhase, 0.0f, 1.0f) * kLast));
  const int to = static_cast<int>(std::lround(std::clamp(toPhase, 0.0f, 1.0f) * kLast));
  if (from == to) {
    table[static_cast<size_t>(to)] = toValue;
    return;
  }
  const int step = to > from ? 1 : -1;
  for (int i = from; i != to + step; i += step)
    table[static_cast<size_t>(i)] =
        fromValue + (toValue - fromValue) * static_cast<float>(i - from) / static_cast<float>(to - from);
}

LfoDisplay::LfoDisplay(EditorContext& context, const ui::Rect& bounds, int lfo)
    : Widget(context, bounds, kLfoIds.shape[lfo]), lfo_(lfo) {
  if (const ShapeEdits* shapes = Context().Links().shapes) user_ = shapes->UserShape(lfo);
}

LfoShape LfoDisplay::Shown() const {
  const ParamEdits* params = Context().Links().params;
  return LfoShapeFromMenu(params ? params->Index(kLfoIds.shape[lfo_]) : 0);
}

LfoPlot LfoDisplay::Plot() const {
  const ui::Rect r = Bounds();
  return {{r.left + 8, r.top + 16, r.right - 8, r.bottom - 8}};
}

void LfoDisplay::Tick() {
  // Undo, a preset or a shape file may change a drawn shape at any time; the plug-in's is the one shown.
  const ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes || !std::holds_alternative<Idle>(gesture_) || !IsVisible()) return;
  const LfoShape shown = Shown();
  if (shown != LfoShape::UserTable && shown != LfoShape::StepSequence) return;
  const LfoUserShape now = shapes->UserShape(lfo_);
  if (now == user_) return;
  user_ = now;
  SetDirty();
}

bool LfoDisplay::OnWheel(const ui::WheelEvent& event) {
  ParamEdits* params = Context().Links().params;
  if (!params || event.delta == 0 || InsideScrollingContainer(*this)) return false;
  const ParamId id = kLfoIds.shape[lfo_];
  const int next = std::clamp(params->Index(id) + (event.delta > 0 ? 1 : -1), 0, kShapeCount - 1);
  if (next != params->Index(id)) params->SetPlain(id, next);
  return true;
}

void LfoDisplay::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft() || !Context().Links().shapes) return;
  const LfoPlot plot = Plot();
  switch (Shown()) {
    case LfoShape::UserTable: gesture_ = Drawing{plot.PhaseAt(event.pos.x), plot.ValueAt(event.pos.y)}; break;
    case LfoShape::StepSequence: gesture_ = Stepping{}; break;
    default: return;
  }
  user_ = Context().Links().shapes->UserShape(lfo_);
  Edit(event.pos);
}

void LfoDisplay::OnMouseDrag(const ui::MouseEvent& event) {
  if (!std::holds_alternative<Idle>(gesture_)) Edit(event.pos);
}

void LfoDisplay::OnMouseUp(const ui::MouseEvent&) { gesture_ = Idle{}; }

void LfoDisplay::Edit(ui::Point pos) {
  ShapeEdits* shapes = Context().Links().shapes;
  if (!shapes) return;
  const LfoPlot plot = Plot();
  const float phase = plot.PhaseAt(pos.x), value = plot.ValueAt(pos.y);
  if (auto* drawing = std::get_if<Drawing>(&gesture_)) {
    PaintTable(user_.table, drawing->phase, drawing->value, phase, value);
    *drawing = {phase, value};
    shapes->PublishUserShape(lfo_, user_.table);
  } else {
    const int count = user_.steps.Count();
    const int step = std::min(static_cast<int>(phase * static_cast<float>(count)), count - 1);
    if (user_.steps.value[static_cast<size_t>(step)] == value) return;
    user_.steps.value[static_cast<size_t>(step)] = value;
    shapes->SetLfoStepSeq(lfo_, user_.steps);
  }
  SetDirty();
}

ui::Cursor LfoDisplay::CursorAt(ui::Point) const {
  const LfoShape shown = Shown();
  return shown == LfoShape::UserTable || shown == LfoShape::StepSequence ? ui::Cursor::Crosshair : ui::Cursor::Arrow;
}

void LfoDisplay::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 5, Skin(SkinRole::Display, ui::Rgb(12, 14, 22)));
  const LfoPlot plot = Plot();
  const ui::Rect& a = plot.area;
  canvas.Line({a.left, plot.Y(0)}, {a.right, plot.Y(0)}, ui::Argb(50, 120, 150, 190), 0.6f);
  canvas.Text(ParamDisplayWithUnit(), {r.left + 8, r.top + 2, r.right - 8, r.top + 14},
              {.size = 9, .color = ui::Argb(170, 140, 180, 220), .align = ui::Align::Left});
  const ui::Color curve = Skin(SkinRole::Curve, ui::Rgb(255, 170, 90));
  const ParamEdits* params = Context().Links().params;
  const int menu = params ? params->Index(kLfoIds.shape[lfo_]) : 0;
  std::vector<ui::Point> points;
  const LfoShape shown = Shown();
  if (shown == LfoShape::StepSequence) {
    const int count = user_.steps.Count();
    const float w = a.Width() / static_cast<float>(count);
    for (int s = 0; s < count; ++s) {
      const float v = user_.steps.value[static_cast<size_t>(s)];
      const float x = a.left + static_cast<float>(s) * w;
      const ui::Rect bar{x + 1, std::min(plot.Y(v), plot.Y(0)), x + w - 1, std::max(plot.Y(v), plot.Y(0))};
      const bool gated = user_.steps.gate[static_cast<size_t>(s)] != 0;
      canvas.FillRect(bar, gated ? ui::Argb(150, 255, 170, 90) : ui::Argb(40, 255, 170, 90));
    }
  } else if (shown == LfoShape::UserTable) {
    for (int i = 0; i <= kPoints; ++i) {
      const float phase = static_cast<float>(i) / kPoints;
      points.push_back({plot.X(phase), plot.Y(std::clamp(ReadLfoTable(user_.table, phase), -1.0f, 1.0f))});
    }
  } else if (FixedLfoValue(menu, 0)) {
    for (int i = 0; i <= kPoints; ++i) {
      const float phase = std::min(static_cast<float>(i) / kPoints, 0.9999f);
      points.push_back({plot.X(static_cast<float>(i) / kPoints), plot.Y(*FixedLfoValue(menu, phase))});
    }
  }
  if (!points.empty()) canvas.Polyline(points, curve, ui::Pen(1.6f));
  canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
}

}  // namespace editor
