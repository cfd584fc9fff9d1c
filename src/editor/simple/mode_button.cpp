/*
 * Lights a header button while its own view shows, asking simpleShown_ instead of trusting its
 * last click. Follow compares the answer with the button's kind at construction, on each tick and
 * after a click, and Draw paints from the result it stored. A click passes the button's kind to
 * choose_, which does the switching.
 */
#include "editor/simple/mode_button.h"

#include "editor/header/header_controls.h"
#include "ui/canvas.h"

namespace editor {
namespace {

constexpr float kRadius = 3, kTextSize = 9.5f;

}  // namespace

KVModeBtn::KVModeBtn(EditorContext& context, const ui::Rect& bounds, Kind kind, std::function<bool()> simpleShown,
                     std::function<void(bool simple)> choose)
    : Widget(context, bounds), kind_(kind), simpleShown_(std::move(simpleShown)), choose_(std::move(choose)) {
  SetTag(kind == kSimple ? kSimpleTag : kFullTag);
  SetRedrawsOnHover(true);
  SetTooltip(kind == kSimple ? "Simple view: only the controls this preset uses"
                             : "Full view: every page (VOICE, SAMPLER, FX, MATRIX)");
  Follow();
}

void KVModeBtn::Tick() { Follow(); }

void KVModeBtn::Follow() {
  // With no callback the full view counts as shown: false equals (kind_ == kSimple) for kFull
  // alone, so that button lights.
  const bool selected = (simpleShown_ && simpleShown_()) == (kind_ == kSimple);
  if (selected != selected_) {
    selected_ = selected;
    SetDirty();
  }
}

void KVModeBtn::OnMouseDown(const ui::MouseEvent&) {
  // The switch comes first so that Follow reads the new view; the pair's other button catches up
  // at its own Follow.
  if (choose_) choose_(kind_ == kSimple);
  Follow();
}

ui::Rect KVModeBtn::DrawArea() const { return GlowDrawArea(Bounds()); }

void KVModeBtn::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  const char* label = kind_ == kSimple ? "SIMPLE" : "FULL";
  if (selected_) {
    DrawGlow(canvas, b, ui::Argb(70, 60, 200, 235));
    canvas.FillRoundRect(b, kRadius, IsHovered() ? ui::Argb(245, 34, 110, 132) : ui::Argb(235, 24, 90, 110));
    canvas.StrokeRoundRect(b, kRadius, ui::Argb(255, 110, 230, 255), 1);
    canvas.Text(label, b, {kTextSize, ui::Argb(255, 220, 250, 255)});
    return;
  }
  canvas.FillRoundRect(b, kRadius,
                       Skin(SkinRole::Button, IsHovered() ? ui::Argb(255, 55, 50, 62) : ui::Argb(255, 30, 28, 34)));
  canvas.StrokeRoundRect(b, kRadius, Skin(SkinRole::Frame, ui::Argb(255, 110, 105, 120)), 1);
  canvas.Text(label, b, {kTextSize, Skin(SkinRole::Text, ui::Argb(255, 200, 200, 210))});
}

}  // namespace editor
