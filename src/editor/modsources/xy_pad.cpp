#include "editor/modsources/xy_pad.h"

#include <algorithm>

namespace editor {

XyPadBinding XyPadBinding::Of(int pad) {
  return pad == 0 ? XyPadBinding{kXyPadX, kXyPadY, kXyPad1On, kXyPad1Return}
                  : XyPadBinding{kXyPad2X, kXyPad2Y, kXyPad2On, kXyPad2Return};
}

XyPadControl::XyPadControl(EditorContext& context, const ui::Rect& bounds, int pad)
    : Widget(context, bounds), pad_(pad) {
  const XyPadBinding binding = XyPadBinding::Of(pad);
  Bind(binding.x, 0);
  Bind(binding.y, 1);
  Bind(binding.on, 2);
  Bind(binding.springBack, 3);
}

ui::Rect XyPadControl::Field() const {
  const ui::Rect r = Bounds();
  return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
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

void XyPadControl::OnMouseUp(const ui::MouseEvent& event) {
  if (!event.IsLeft() || Value(3) < 0.5) return;
  SetValueFromUser(0.5, 0);
  SetValueFromUser(0.5, 1);
}

void XyPadControl::OnDoubleClick(const ui::MouseEvent&) {
  SetValueFromUser(0.5, 0);
  SetValueFromUser(0.5, 1);
}

void XyPadControl::Draw(ui::Canvas& canvas) const {
  const ui::Rect f = Field();
  canvas.FillRoundRect(f, 6, Pal(Col::XyPad));
  canvas.StrokeRoundRect(f, 6, ui::Argb(255, 62, 66, 80), 1.2f);
  for (int i = 1; i < 4; ++i) {
    const float share = static_cast<float>(i) / 4;
    const float x = f.left + share * f.Width(), y = f.top + share * f.Height();
    canvas.Line({x, f.top + 2}, {x, f.bottom - 2}, ui::Argb(60, 120, 130, 150), 1);
    canvas.Line({f.left + 2, y}, {f.right - 2, y}, ui::Argb(60, 120, 130, 150), 1);
  }
  const ui::Point p = PointOf(Value(0), Value(1));
  const ui::Color stick = Pal(Col::XyStick);
  canvas.Line({p.x, f.top + 2}, {p.x, f.bottom - 2}, stick.WithAlpha(110), 1);
  canvas.Line({f.left + 2, p.y}, {f.right - 2, p.y}, stick.WithAlpha(110), 1);
  canvas.FillCircle(p, 11, stick.WithAlpha(70));
  canvas.FillCircle(p, 6, stick);
  canvas.FillCircle(p, 2.2f, ui::Argb(255, 240, 245, 250));
  const ui::TextStyle letter{.size = 9, .color = ui::Argb(150, 160, 168, 180), .align = ui::Align::Left};
  canvas.Text("X", {f.right - 12, f.bottom - 14, f.right - 2, f.bottom - 2}, letter);
  canvas.Text("Y", {f.left + 4, f.top + 2, f.left + 14, f.top + 14}, letter);
  if (Value(2) < 0.5) {
    canvas.FillRoundRect(f, 6, ui::Argb(150, 8, 9, 12));
    canvas.Text("OFF", f, {.size = 13, .color = ui::Argb(170, 170, 176, 190)});
  }
}

}  // namespace editor
