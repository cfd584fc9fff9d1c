#include "editor/shell/mod_drag_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/shell/mod_source_style.h"
#include "model/routes/param_dests.h"
#include "ui/canvas.h"
#include "ui/scene.h"
#include "ui/text.h"

namespace {

constexpr float kPhaseStep = 0.09f;
constexpr float kFullTurn = 6.28318f;
constexpr int kRingAlphas[ModDragOverlay::kRings] = {64, 46, 32, 20, 11};
constexpr float kLabelSize = 11;
// Each ring lies this much further out than the one inside it, the first this much outside the target.
constexpr float kRingStep = 2.1f, kFirstRingGrow = 1.5f, kRingStroke = 3.4f;
// The label's outline lies 1.5 outside it with a stroke of 2; a pixel more for its edge's smoothing.
constexpr float kLabelOutlineGrow = 1.5f, kLabelOutlineStroke = 2;
constexpr float kLabelOutlineReach = kLabelOutlineGrow + kLabelOutlineStroke / 2 + 1;

}  // namespace

ModDragOverlay::ModDragOverlay(const ui::Rect& bounds, const editor::ModDragState& drag)
    : Control(bounds), drag_(drag) {
  SetIgnoresMouse(true);
  // It changes apart from the pages: the pictures of pages drawn ahead leave it out and keep what lies beneath it.
  SetFloatsOverPagesAhead(true);
}

ui::Control* ModDragOverlay::TargetAt(ui::Point pos) const {
  const std::vector<ui::Control*> controls = GetScene().Root().All();
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    ui::Control* control = *it;
    if (control == this || !control->IsVisible() || control->IsDisabled() || control->IsInactive()) continue;
    if (control->ValueCount() == 0) continue;
    if (control->Param() < 0 || !control->Bounds().Contains(pos)) continue;
    if (ModDestForParam(control->Param()) == ModDestId::Off) continue;
    return control;
  }
  return nullptr;
}

ui::Rect ModDragOverlay::LabelRect() const {
  const float width = std::max(28.f, 6.f * static_cast<float>(std::strlen(mod_style::ModSourceShortName(Source()))));
  return {drag_.current.x + 8, drag_.current.y - 8, drag_.current.x + 8 + width + 12, drag_.current.y + 8};
}

ui::Rect ModDragOverlay::LabelArea() const {
  const ui::Rect label = LabelRect();
  const float text = ui::TextWidth(mod_style::ModSourceShortName(Source()), kLabelSize);
  const float wider = std::max(0.f, (text - label.Width()) / 2);
  return label.Inset(-wider - kLabelOutlineReach, -kLabelOutlineReach);
}

ModDragOverlay::Look ModDragOverlay::Current() const {
  if (!drag_.active) return {};
  Look look{.active = true, .source = drag_.source, .label = LabelArea(), .target = TargetAt(drag_.current)};
  if (look.target) {
    look.rings = RingArea(*look.target);
    look.ring = RingAlphas();
  }
  return look;
}

// Marks where the label and the rings were shown and where they come; only the rings when they alone pulse by a
// level over a target held still; nothing for a drag held still elsewhere. While the drag ends its draw area still
// holds what it showed, so that the marks stay the overlay's own.
void ModDragOverlay::Follow() {
  const Look look = Current();
  if (look == shown_) return;
  if (look.label != shown_.label || look.source != shown_.source)
    for (const ui::Rect& area : {shown_.label, look.label}) SetAreaDirty(area);
  if (look.target != shown_.target || look.rings != shown_.rings || look.ring != shown_.ring)
    for (const ui::Rect& area : {shown_.rings, look.rings}) SetAreaDirty(area);
  shown_ = look;
}

void ModDragOverlay::Tick() {
  if (drag_.active && TargetAt(drag_.current)) {
    phase_ += kPhaseStep;
    if (phase_ > kFullTurn) phase_ -= kFullTurn;
  }
  Follow();
}

ui::Rect ModDragOverlay::RingArea(const ui::Control& target) {
  // The outermost ring's stroke, and a pixel for its edge's smoothing.
  const float reach = static_cast<float>(kRings - 1) * kRingStep + kFirstRingGrow + kRingStroke / 2 + 1;
  return target.Bounds().Inset(-reach);
}

std::array<int, ModDragOverlay::kRings + 1> ModDragOverlay::RingAlphas() const {
  const float pulse = std::sin(phase_) * 0.5f + 0.5f, fade = pulse * 0.28f + 0.72f;
  std::array<int, kRings + 1> alphas;
  for (int i = 0; i < kRings; ++i) alphas[i] = static_cast<int>(static_cast<float>(kRingAlphas[i]) * fade);
  alphas[kRings] = static_cast<int>(pulse * 70 + 165);
  return alphas;
}

ui::Rect ModDragOverlay::DrawArea() const { return drag_.active || shown_.active ? Control::DrawArea() : ui::Rect(); }

void ModDragOverlay::Draw(ui::Canvas& canvas) const {
  if (!drag_.active) return;
  const ui::Color color = mod_style::ModSourceColor(Source());
  // Found at the pointer as it is drawn, as the drop will find it: a picture painted after a move and before the next
  // frame's tick rings the control under the label, not one the pointer has passed.
  if (const ui::Control* target = TargetAt(drag_.current)) {
    const std::array<int, kRings + 1> alphas = RingAlphas();
    const ui::Rect& r = target->Bounds();
    const float radius = std::min(0.18f * r.Height(), 9.f);
    for (int i = 0; i < kRings; ++i) {
      const float grow = static_cast<float>(i) * kRingStep + kFirstRingGrow;
      canvas.StrokeRoundRect(r.Inset(-grow), radius + static_cast<float>(i) * 1.3f, color.WithAlpha(alphas[i]),
                             kRingStroke);
    }
    canvas.FillRoundRect(r.Inset(-1), radius, color.WithAlpha(22));
    canvas.StrokeRoundRect(r.Inset(-1), radius, color.WithAlpha(alphas[kRings]), 1.4f);
  }
  const ui::Rect label = LabelRect();
  canvas.FillRoundRect(label, 4, color.WithAlpha(220));
  canvas.StrokeRoundRect(label.Inset(-kLabelOutlineGrow), 5, color.WithAlpha(70), kLabelOutlineStroke);
  canvas.StrokeRoundRect(label, 4, ui::kWhite, 1);
  canvas.Text(mod_style::ModSourceShortName(Source()), label, {kLabelSize, ui::Rgb(25, 25, 35)});
}
