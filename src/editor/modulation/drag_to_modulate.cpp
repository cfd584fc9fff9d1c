#include "editor/modulation/drag_to_modulate.h"

#include <algorithm>
#include <ranges>

#include "model/routes/param_dests.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace kvmoddrag {
namespace {

constexpr ui::Color kChipFace = ui::Rgb(20, 22, 28);
constexpr int kHaloAlpha = 55, kHoveredHaloAlpha = 100;
constexpr float kLabelSize = 10;

bool IsEnabled(const ui::Control& control) {
  for (const ui::Control* c = &control; c; c = c->Parent())
    if (c->IsDisabled()) return false;
  return true;
}

bool HasParam(const ui::Control& control) { return control.ValueCount() > 0 && control.Param() >= 0; }

/// Every control of the window, topmost first.
std::vector<ui::Control*> TopDown(ui::Control& root) {
  std::vector<ui::Control*> all = root.All();
  std::ranges::reverse(all);
  return all;
}

}  // namespace

void StartDrag(DragState& state, ModSourceId source, ui::Point at) {
  state = {.active = true, .source = source, .start = at, .current = at};
}

ui::Control* DropReceiver(ui::Control& root, ui::Point pos, const ui::Control* dragging) {
  for (ui::Control* control : TopDown(root)) {
    if (control == dragging || control == &root || !control->IsVisible() || !IsEnabled(*control)) continue;
    if (control->Bounds().Contains(pos) && HasParam(*control)) return control;
  }
  return nullptr;
}

void Drop(ui::Scene& scene, DragState& state, const RouteCallbacks& callbacks, ui::Point pos,
          const ui::Control* dragging) {
  if (const ui::Control* receiver = DropReceiver(scene.Root(), pos, dragging)) {
    const ModDestId destination = ModDestForParam(receiver->Param());
    if (destination != ModDestId::Off && callbacks.addRoute) callbacks.addRoute(state.source, destination, kDropAmount);
  }
  state.active = false;
  state.source = ModSourceId::Off;
  scene.InvalidateAll();
}

KVModSource::KVModSource(const ui::Rect& bounds, ModSourceId source, std::string label, ui::Color color,
                         DragState& state, RouteCallbacks callbacks, std::function<void(ModSourceId)> onRightClick)
    : Control(bounds),
      source_(source),
      label_(std::move(label)),
      color_(color),
      state_(state),
      callbacks_(std::move(callbacks)),
      onRightClick_(std::move(onRightClick)) {}

void KVModSource::Draw(ui::Canvas& canvas) const {
  const ui::Rect& r = Bounds();
  const ui::Point centre = r.Centre();
  const float radius = std::min(r.Width(), r.Height()) / 2 - 2;
  if (radius < 3) return;
  canvas.FillCircle(centre, radius + 3, color_.WithAlpha(hovered_ ? kHoveredHaloAlpha : kHaloAlpha));
  canvas.FillCircle(centre, radius, kChipFace);
  canvas.StrokeCircle(centre, radius, color_, 1.4f);
  if (!label_.empty()) canvas.Text(label_, r, {.size = kLabelSize, .color = color_});
}

void KVModSource::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) {
    if (onRightClick_) onRightClick_(source_);
    GetScene().InvalidateAll();
    return;
  }
  StartDrag(state_, source_, event.pos);
  dragging_ = true;
  SetDirty();
}

void KVModSource::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  MoveDrag(state_, event.pos);
  SetDirty();
  ui::Control& root = GetScene().Root();
  const ui::Control* background = root.Children().empty() ? nullptr : root.Children().front().get();
  ui::Control* target = nullptr;
  for (ui::Control* control : TopDown(root)) {
    if (control == this || control == &root || control == background || !control->IsVisible()) continue;
    if (control->Bounds().Contains(event.pos)) {
      target = control;
      break;
    }
  }
  if (target == dropTarget_.Get()) return;
  if (ui::Control* old = dropTarget_.Get()) old->SetDirty();
  if (target) target->SetDirty();
  dropTarget_ = ui::ControlRef(target);
}

void KVModSource::OnMouseUp(const ui::MouseEvent& event) {
  if (!dragging_) return;
  dragging_ = false;
  if (ui::Control* target = dropTarget_.Get()) target->SetDirty();
  dropTarget_ = {};
  if (event.cancelled) {
    state_.active = false;
    state_.source = ModSourceId::Off;
    GetScene().InvalidateAll();
    return;
  }
  Drop(GetScene(), state_, callbacks_, event.pos, this);
}

void KVModSource::OnMouseOver(const ui::MouseEvent&) {
  if (!hovered_) SetDirty();
  hovered_ = true;
}

void KVModSource::OnMouseOut() {
  hovered_ = false;
  SetDirty();
}

}  // namespace kvmoddrag
