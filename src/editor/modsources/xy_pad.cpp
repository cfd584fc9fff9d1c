#include "editor/modsources/xy_pad.h"

#include <algorithm>
#include <string>

namespace editor {

XyPadBinding XyPadBinding::Of(int pad) {
  return pad == 0 ? XyPadBinding{kXyPadX, kXyPadY} : XyPadBinding{kXyPad2X, kXyPad2Y};
}

XyPadControl::XyPadControl(EditorContext& context, const ui::Rect& bounds, int pad)
    : Widget(context, bounds), pad_(pad) {
  const XyPadBinding binding = XyPadBinding::Of(pad);
  Bind(binding.x, 0);
  Bind(binding.y, 1);
}

ui::Rect XyPadControl::Field() const {
  const ui::Rect r = Bounds();
  return {r.left + 6, r.top + 16, r.right - 6, r.bottom - 6};
}

ui::Point XyPadControl::PointOf(double x, double y) const {
  const ui::Rect f = Field();
  return {f.left + static_cast<float>(x) * f.Width(), f.bottom - static_cast<float>(y) * f.Height()};
}

void XyPadControl::OnMouseDrag(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  const ui::Rect f = Field();
  SetValueFromUser(std::clamp((event.pos.x - f.left) / f.Width(), 0.0f, 1.0f), 0);
  SetValueFromUser(std::clamp((f.bottom - event.pos.y) / f.Height(), 0.0f, 1.0f), 1);
}

void XyPadControl::OnDoubleClick(const ui::MouseEvent&) {
  ResetToDefault(0);
  ResetToDefault(1);
}

void XyPadControl::Draw(ui::Canvas& canvas) const {
  const ui::Rect r = Bounds();
  canvas.FillRoundRect(r, 5, Pal(Col::XyPad));
  canvas.Text("XY " + std::to_string(pad_ + 1), {r.left + 6, r.top + 2, r.right - 6, r.top + 14},
              {.size = 9, .color = ui::Argb(170, 140, 180, 220), .align = ui::Align::Left});
  const ui::Rect f = Field();
  for (int i = 1; i < 4; ++i) {
    const float share = static_cast<float>(i) / 4;
    const float x = f.left + share * f.Width(), y = f.top + share * f.Height();
    const ui::Color grid = ui::Argb(i == 2 ? 50 : 22, 120, 150, 190);
    canvas.Line({x, f.top}, {x, f.bottom}, grid, 0.5f);
    canvas.Line({f.left, y}, {f.right, y}, grid, 0.5f);
  }
  const ui::Point p = PointOf(Value(0), Value(1));
  const ui::Color stick = Pal(Col::XyStick);
  canvas.Line({p.x, f.top}, {p.x, f.bottom}, ui::Argb(60, 0, 200, 160), 0.8f);
  canvas.Line({f.left, p.y}, {f.right, p.y}, ui::Argb(60, 0, 200, 160), 0.8f);
  canvas.FillCircle(p, IsPressed() ? 7.0f : 5.5f, stick);
  canvas.StrokeRoundRect(r, 5, Skin(SkinRole::Frame, ui::Argb(50, 80, 120, 180)), 0.8f);
}

}  // namespace editor
