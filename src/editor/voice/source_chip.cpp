/*
 * Draws a captioned chip and passes its mouse events to a drag handle that carries the modulation
 * source. A left press arms the handle, drags move it, and the release ends it, with the cancelled
 * flag passed along.
 */
#include "editor/voice/source_chip.h"

#include <algorithm>

#include "ui/canvas.h"

namespace editor {

SourceChip::SourceChip(EditorContext& context, ModSourceId source, std::string caption, ui::Color colour)
    : Widget(context, ui::Rect{}), caption_(std::move(caption)), colour_(colour) {
  handle_.SetSource(static_cast<uint8_t>(source));
  SetTooltip(std::string("Drag onto a control to modulate it with ") + ModSourceName(source) + ".");
  SetRedrawsOnHover(true);
}

void SourceChip::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds().Inset(0.5f);
  // A quarter of the shorter side: an inner box of 59 by 15 gets a radius of 3.75.
  const float radius = std::min(r.Width(), r.Height()) / 4;
  canvas.FillRoundRect(r, radius, colour_.WithAlpha(handle_.IsHeld() || IsHovered() ? 235 : 190));
  canvas.StrokeRoundRect(r, radius, colour_, ui::Pen(1));
  canvas.Text(caption_, r, {.size = std::min(11.0f, r.Height() - 2), .color = ui::Rgb(25, 25, 35)});
}

void SourceChip::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsLeft()) handle_.Press(event.pos, Bounds());
  SetDirty();
}

void SourceChip::OnMouseDrag(const ui::MouseEvent& event) { handle_.Drag(Context(), event.pos); }

void SourceChip::OnMouseUp(const ui::MouseEvent& event) {
  // Other buttons never arm the handle, so their release alone ends nothing.
  if (handle_.IsHeld()) handle_.End(Context(), event.pos, event.cancelled, this);
  SetDirty();
}

}  // namespace editor
