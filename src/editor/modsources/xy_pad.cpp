#include "editor/modsources/xy_pad.h"

#include <algorithm>
#include <string>
#include <utility>

#include "editor/links/page_links.h"
#include "editor/modulation/midi_learn_entries.h"
#include "editor/modulation/mod_catalogue.h"
#include "editor/modulation/modulation_host.h"
#include "ui/dialogs/menu.h"

namespace editor {
namespace {
constexpr float kMenuRouteAmount = 0.5f;  ///< of a route that the menu adds
constexpr int kFollowFrameMs = 125;       ///< between redraws for moves from elsewhere
}  // namespace

XyPadBinding XyPadBinding::Of(int pad) {
  return pad == 0
             ? XyPadBinding{kXyPadX, kXyPadY, kXyPad1On, kXyPad1Return, ModSourceId::XyPad1X, ModSourceId::XyPad1Y}
             : XyPadBinding{kXyPad2X, kXyPad2Y, kXyPad2On, kXyPad2Return, ModSourceId::XyPad2X, ModSourceId::XyPad2Y};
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

void XyPadControl::OnMouseDown(const ui::MouseEvent& event) {
  if (event.IsRight()) return OpenMenu(event.pos);
  OnMouseDrag(event);
}

void XyPadControl::OpenMenu(ui::Point pos) {
  const XyPadBinding binding = XyPadBinding::Of(pad_);
  ui::Menu menu;
  if (kvmoddrag::ModulationHost* host = Context().Links().modulation) {
    MidiLearn& learn = host->Learn();
    const struct {
      const char* axis;
      ParamId param;
    } axes[] = {{"X", binding.x}, {"Y", binding.y}};
    const auto redraw = [this] { GetScene().InvalidateAll(); };
    for (const auto& a : axes) {
      const int cc = MidiLearnCcForParam(learn, a.param);
      const std::string text = std::string("MIDI Learn ") + a.axis;
      menu.Add(cc < 0 ? text : text + "  (CC " + std::to_string(cc) + ")", [&learn, param = a.param, redraw] {
        learn.Arm(param);
        redraw();
      });
    }
    bool separated = false;
    for (const auto& a : axes)
      if (MidiLearnCcForParam(learn, a.param) >= 0) {
        if (!std::exchange(separated, true)) menu.AddSeparator();
        menu.Add(std::string("Clear MIDI Learn ") + a.axis, [&learn, param = a.param, redraw] {
          MidiLearnClearParam(learn, param);
          redraw();
        });
      }
    if (learn.ArmedTarget() != kNoLearnTarget) {
      menu.AddSeparator();
      menu.Add("Cancel MIDI Learn", [&learn, redraw] {
        learn.Arm(kNoLearnTarget);
        redraw();
      });
    }
  }
  if (Context().routes.addRoute) {
    menu.AddSeparator();
    for (const auto& [axis, source] : {std::pair{"X", binding.sourceX}, std::pair{"Y", binding.sourceY}}) {
      ui::Menu targets;
      kvmoddrag::ModSourceCatalogueMenu(targets, true, [this, source](int destination) {
        if (destination != 0 && Context().routes.addRoute)
          Context().routes.addRoute(Index(source), destination, kMenuRouteAmount);
      });
      menu.AddSubmenu(std::string("Modulate with ") + axis, std::move(targets));
    }
  }
  ui::ShowMenu(*this, std::move(menu), pos);
}

void XyPadControl::OnMouseDrag(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  const ui::Rect f = Field();
  const double axes[] = {std::clamp((event.pos.x - f.left) / f.Width(), 0.0f, 1.0f),
                         std::clamp((f.bottom - event.pos.y) / f.Height(), 0.0f, 1.0f)};
  // Past the field's edge an axis stays where it is, and the pad with it.
  for (const int axis : {0, 1})
    if (axes[axis] != Value(axis)) SetValueFromUser(axes[axis], axis);
}

// A press opens a gesture on both axes, and the history keeps one drag as one step however long it runs, so a drag
// (with its spring back) and a double click are each undone whole without a separate step of their own.
void XyPadControl::OnMouseUp(const ui::MouseEvent& event) {
  if (!event.IsLeft() || Value(3) < 0.5) return;
  SetValueFromUser(0.5, 0);
  SetValueFromUser(0.5, 1);
}

void XyPadControl::OnDoubleClick(const ui::MouseEvent&) {
  SetValueFromUser(0.5, 0);
  SetValueFromUser(0.5, 1);
}

void XyPadControl::Tick() {
  const std::array<double, 2> values{Value(0), Value(1)};
  if (values == shown_) return;
  // The pad's own drag has redrawn it already; a move from elsewhere waits for the pace.
  if (!IsPressed() && !Context().RedrawDue(*this, kFollowFrameMs)) return;
  shown_ = values;
  SetDirty();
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
  // As taken at the tick that last marked the pad, so that a repaint of a neighbour draws the pad as the window shows
  // it.
  const ui::Point p = PointOf(shown_[0], shown_[1]);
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
