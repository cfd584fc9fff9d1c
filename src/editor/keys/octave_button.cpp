/*
 * Shifts the range of the on-screen keys by one octave per left click and draws itself as a minus
 * or a plus. It keeps no range of its own: each click reads the keys' current one and hands the
 * moved one back, and the keys apply the limits.
 */
#include "editor/keys/octave_button.h"

#include <algorithm>

#include "editor/keys/mini_keys.h"
#include "ui/canvas.h"

OctaveButton::OctaveButton(editor::EditorContext& context, MiniKeys& keys, int direction)
    : Widget(context, {}), keys_(keys), direction_(direction) {
  SetRedrawsOnHover(true);
  SetTooltip(direction < 1 ? "Keyboard one octave down" : "Keyboard one octave up");
}

void OctaveButton::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  const KeyRange range = keys_.Range();
  // Both ends move by the same 12, which keeps the number of keys: 36 to 73 becomes 48 to 85
  // before the limits apply.
  keys_.SetKeyRange(range.first + kKeysPerOctave * direction_, range.end + kKeysPerOctave * direction_);
  SetDirty();
}

void OctaveButton::Draw(ui::Canvas& canvas) const {
  const ui::Rect box = Bounds().Inset(1);
  const ui::Color fill = IsPressed()   ? ui::Argb(255, 60, 70, 92)
                         : IsHovered() ? ui::Argb(255, 44, 48, 62)
                                       : ui::Argb(255, 30, 32, 42);
  canvas.FillRoundRect(box, 8, Skin(editor::SkinRole::Button, fill));
  canvas.StrokeRoundRect(box, 8, Skin(editor::SkinRole::Frame, ui::Argb(220, 110, 116, 136)), 1.2f);
  const ui::Point centre = box.Centre();
  // Each arm is 16% of the shorter side, so a box of 20 by 30 px gets a sign 6.4 px across.
  const float half = 0.16f * std::min(box.Width(), box.Height());
  const ui::Color sign = Skin(editor::SkinRole::Text, ui::Argb(255, 225, 230, 240));
  canvas.Line({centre.x - half, centre.y}, {centre.x + half, centre.y}, sign, 2);
  // The upright stroke turns the minus into a plus.
  if (direction_ > 0) canvas.Line({centre.x, centre.y - half}, {centre.x, centre.y + half}, sign, 2);
}
