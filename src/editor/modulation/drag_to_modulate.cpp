/*
 * Turns a drag of a round chip into a modulation route. The press stores the source and position
 * in the context's modDrag, each move updates the position and tracks the control under the
 * pointer, and the release hands the drop point to DropModulation. ShowModDrag follows each change
 * of modDrag. A cancelled release ends the drag without a drop.
 */
#include "editor/modulation/drag_to_modulate.h"

#include <algorithm>
#include <ranges>

#include "editor/links/page_links.h"
#include "editor/modulation/modulation_host.h"
#include "ui/canvas.h"
#include "ui/scene.h"

namespace kvmoddrag {
namespace {

constexpr ui::Color kChipFace = ui::Rgb(20, 22, 28);
constexpr int kHaloAlpha = 55, kHoveredHaloAlpha = 100;
constexpr float kLabelSize = 10;

/// Every control of the window, topmost first.
std::vector<ui::Control*> TopDown(ui::Control& root) {
  std::vector<ui::Control*> all = root.All();
  std::ranges::reverse(all);
  return all;
}

void EndDrag(editor::EditorContext& context) {
  context.modDrag.active = false;
  context.modDrag.source = 0;
  context.ShowModDrag();
}

}  // namespace

void DropModSource(editor::EditorContext& context, ui::Point pos, const ui::Control* dragged) {
  // The source is read from modDrag, so the drop has to come before EndDrag sets it to 0.
  editor::DropModulation(context, context.modDrag.source, pos, dragged);
  EndDrag(context);
}

KVModSource::KVModSource(editor::EditorContext& context, const ui::Rect& bounds, ModSourceId source, std::string label,
                         ui::Color color, std::function<void(ModSourceId)> onRightClick)
    : Widget(context, bounds),
      source_(source),
      label_(std::move(label)),
      color_(color),
      onRightClick_(std::move(onRightClick)) {}

void KVModSource::Draw(ui::Canvas& canvas) const {
  const ui::Rect& r = Bounds();
  const ui::Point centre = r.Centre();
  const float radius = std::min(r.Width(), r.Height()) / 2 - 2;
  // A 30 by 24 chip gets a radius of 24 / 2 - 2 = 10. With a shorter side under 10 px nothing is
  // drawn, as with the empty bounds that CreateModSourceChip passes.
  if (radius < 3) return;
  canvas.FillCircle(centre, radius + 3, color_.WithAlpha(hovered_ ? kHoveredHaloAlpha : kHaloAlpha));
  canvas.FillCircle(centre, radius, kChipFace);
  canvas.StrokeCircle(centre, radius, color_, 1.4f);
  if (!label_.empty()) canvas.Text(label_, r, {.size = kLabelSize, .color = color_});
}

void KVModSource::OnMouseDown(const ui::MouseEvent& event) {
  // A right press does not set dragging_, so it starts no drag.
  if (event.IsRight()) {
    if (onRightClick_) onRightClick_(source_);
    GetScene().InvalidateAll();
    return;
  }
  Context().modDrag = {
      .active = true, .source = static_cast<uint8_t>(Index(source_)), .start = event.pos, .current = event.pos};
  dragging_ = true;
  SetDirty();
  Context().ShowModDrag();
}

void KVModSource::OnMouseDrag(const ui::MouseEvent& event) {
  if (!dragging_) return;
  Context().modDrag.current = event.pos;
  SetDirty();
  Context().ShowModDrag();
  ui::Control& root = GetScene().Root();
  const ui::Control* background = root.Children().empty() ? nullptr : root.Children().front().get();
  ui::Control* target = nullptr;
  // The first match is the topmost. The chip itself, the root and the root's first child, taken as
  // the background, are passed over, so over bare background the target is null.
  for (ui::Control* control : TopDown(root)) {
    if (control == this || control == &root || control == background || !control->IsVisible()) continue;
    if (control->Bounds().Contains(event.pos)) {
      target = control;
      break;
    }
  }
  // Old and new target are redrawn only when the target changes, not on each move.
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
  if (event.cancelled) return EndDrag(Context());
  DropModSource(Context(), event.pos, this);
}

void KVModSource::OnMouseOver(const ui::MouseEvent&) {
  if (!hovered_) SetDirty();
  hovered_ = true;
}

void KVModSource::OnMouseOut() {
  hovered_ = false;
  SetDirty();
}

KVModSource& CreateModSourceChip(editor::EditorContext& context, ui::Control& page, ModSourceId source,
                                 std::string label, ui::Color color) {
  // The host is looked up at the click, and without one nothing happens. The context is held by
  // reference, so it must outlive the chip.
  auto removeAll = [&context](ModSourceId from) {
    ModulationHost* host = context.Links().modulation;
    if (host && host->Routes().RemoveRoutesFromSource(from) > 0) host->RoutesEdited();
  };
  return page.Add<KVModSource>(context, ui::Rect{}, source, std::move(label), color, std::move(removeAll));
}

}  // namespace kvmoddrag
