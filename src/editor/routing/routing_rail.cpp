/*
 * Draws the modulation routes as rows, each a cable between two chips, and turns presses on them
 * into edits. A RailGeometry is built anew from the bounds, the row count and the scroll whenever
 * it is needed, and painting and hit testing both ask it, so what is seen and what is pressed
 * agree. Refresh copies the rows into shown_, which painting, hovering and the menus then index.
 * Edits go to Routes(), and the ones made here are followed by Changed(). Between edits, the
 * digest and the two marking methods repaint rows whose live value or source polarity has moved.
 */
#include "editor/routing/routing_rail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/modulation/mod_catalogue.h"
#include "editor/modulation/modulation_host.h"
#include "editor/shell/mod_source_style.h"
#include "editor/theme/palette.h"
#include "editor/widgets/widget.h"
#include "model/engine_readouts.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_sources.h"
#include "ui/canvas.h"
#include "ui/dialogs/menu.h"
#include "ui/text.h"

namespace editor {
namespace {

using G = RailGeometry;

// Used both to measure a label for its ellipsis and to draw it; two different sizes would cut
// labels too early or let them overrun.
constexpr float kChipTextSize = 8.5f;

}  // namespace

// The result is in the widget's coordinates with the scroll taken off, so a row may lie wholly or
// partly outside the list. Callers clip it or test it themselves.
ui::Rect G::Row(int row) const {
  const ui::Rect list = List();
  const float top = list.top + kRowPitch * row - scroll;
  return {list.left, top, list.right, top + kRowHeight};
}

// The chip takes 24% of the row within 38 to 60 px. In a row 200 px wide it is 48 px and the
// destination chip 84 px, which leaves 64 px between them for the cable.
ui::Rect G::SourceChip(int row) const {
  const ui::Rect r = Row(row);
  const float c = r.CentreY(), width = std::clamp(0.24f * r.Width(), 38.0f, 60.0f);
  return {r.left + 2, c - 10, r.left + 2 + width, c + 10};
}

ui::Rect G::DestinationChip(int row) const {
  const ui::Rect r = Row(row);
  const float c = r.CentreY(), width = std::clamp(0.42f * r.Width(), 60.0f, 118.0f);
  return {r.right - 2 - width, c - 10, r.right - 2, c + 10};
}

// Divides by the pitch rather than the height, so the 3 px gap under a row counts as that row.
// With no scroll, 100 px below the list's top gives floor(100 / 46) = 2. A point outside the list
// or below the last row gives -1.
int G::RowAt(ui::Point p) const {
  if (!List().Contains(p)) return -1;
  const int row = static_cast<int>(std::floor((p.y - List().top + scroll) / kRowPitch));
  return row >= 0 && row < rows ? row : -1;
}

// Expects the row that RowAt found for the same point. Whatever is on neither chip counts as
// cable, the row's margins included, so a drag can start anywhere between the chips.
G::Zone G::ZoneAt(int row, ui::Point p) const {
  if (row < 0) return None;
  if (SourceChip(row).Contains(p)) return OnSource;
  if (DestinationChip(row).Contains(p)) return OnDestination;
  return OnCable;
}

RoutingRail::RoutingRail(EditorContext& context) : RouteView(context, {.wheelStep = 32}) { SetOpaqueGround(true); }

void RoutingRail::Refresh() { shown_ = Routes().Rows(); }

// Values are rounded to the steps of the live dot before they are mixed in, so a change too small
// to reach another step leaves the digest as it was. Binds are left out because they are drawn
// without a live value.
uint64_t RoutingRail::LiveDigest() const {
  uint64_t digest = kEmptyDigest;
  for (const RouteRow& row : shown_)
    if (!row.bind)
      digest = MixDigest(digest, std::lround(DestinationModulation(row.route.destination) * kLiveDotSteps) + 100);
  return digest;
}

// A live value shows only in its routes' rows: the cable's glow and the dot along it.
void RoutingRail::MarkLiveChanges(const LiveValues& before) {
  const G g = Geometry();
  // The row is grown by a pixel for the soft edges of what is drawn in it, then cut to the list so
  // that a half scrolled row does not repaint the header.
  for (int i = 0; i < std::min(g.rows, static_cast<int>(shown_.size())); ++i) {
    const RouteRow& row = shown_[static_cast<size_t>(i)];
    if (!row.bind && LiveValueMoved(before, row.route.destination))
      SetAreaDirty(g.Row(i).Inset(-1).Intersection(g.List()));
  }
}

// A source can become bipolar or cease to be while the routes stay the same. That alters the
// struck-through flag, which no live value reports, so those rows are marked here.
void RoutingRail::TickMore() {
  const G g = Geometry();
  for (const int row : RowsWhoseSourceTurned(shown_)) SetAreaDirty(g.Row(row).Inset(-1).Intersection(g.List()));
}

// The menu is given routeIndex, the route's index in the model, and not the row's position on the
// rail, since binds take up rows too.
void RoutingRail::ChipMenu(const RouteRow& row, bool destinations, const ui::Rect& anchor) {
  ui::ShowMenu(*this, Routes().EndpointMenu(row.routeIndex, destinations, [this] { Changed(); }), anchor);
}

// The menu's actions hold copies of the row and the route, because a refresh may replace shown_
// before one of them is chosen. The toggles therefore set the opposite of what the route held when
// the menu was opened.
void RoutingRail::RowMenu(const RouteRow& row, ui::Point at) {
  ui::Menu menu;
  menu.AddTitle("Route");
  if (row.bind) {
    menu.Add("Disable Bind", [this, row] {
      Routes().Delete(row);
      Changed();
    });
  } else {
    const int route = row.routeIndex;
    const ModRoute r = row.route;
    menu.Add("Delete Route", [this, row] {
      Routes().Delete(row);
      Changed();
    });
    // With a source that is bipolar already the entry stays in the menu and says so, but choosing
    // it changes nothing.
    const bool sourceBipolar = Routes().IsSourceBipolar(r.source);
    menu.Add(sourceBipolar ? "Bipolar (source is already bipolar)" : "Bipolar",
             [this, route, r, sourceBipolar] {
               if (sourceBipolar) return;
               Routes().SetBipolar(route, !r.bipolar);
               Changed();
             })
        .Checked(r.bipolar);
    menu.Add("Stereo",
             [this, route, r] {
               // The entry is offered for any destination, but has an effect only where the
               // destination can be stereo.
               if (!IsStereoModDest(r.destination)) return;
               Routes().SetStereo(route, !r.stereo);
               Changed();
             })
        .Checked(r.stereo);
    // The same threshold decides in Draw whether the "C" flag appears, so the reset is offered
    // exactly when the flag is shown.
    if (std::abs(r.curve) > 1e-4f) {
      char text[48];
      std::snprintf(text, sizeof text, "Curve: reset (now %+.2f)", r.curve);
      menu.Add(text, [this, route] {
        Routes().SetCurve(route, 0);
        Changed();
      });
    }
  }
  ui::ShowMenu(*this, std::move(menu), at);
}

void RoutingRail::OnMouseDown(const ui::MouseEvent& event) {
  const G g = Geometry();
  // The plus lies in the header, above the list, so this test cannot take a press meant for a row.
  // A right press there goes on to RowAt, which finds no row.
  if (!event.IsRight() && g.Plus().Contains(event.pos)) {
    Routes().AddEmptyRoute(*this);
    Changed();
    return;
  }
  const int index = g.RowAt(event.pos);
  if (index < 0) return;
  // A copy, so that the row stays valid if an edit refreshes shown_.
  const RouteRow row = shown_[index];
  if (event.IsRight()) return RowMenu(row, event.pos);
  // A bind has neither an amount to drag nor endpoints to choose here; only its right-click menu
  // works.
  if (row.bind) return;
  switch (g.ZoneAt(index, event.pos)) {
    case G::OnSource: return ChipMenu(row, false, g.SourceChip(index));
    case G::OnDestination: return ChipMenu(row, true, g.DestinationChip(index));
    default: BeginAmountDrag(row);
  }
}

void RoutingRail::OnMouseOver(const ui::MouseEvent& event) {
  const G g = Geometry();
  const int row = g.RowAt(event.pos);
  const G::Zone zone = g.ZoneAt(row, event.pos);
  const bool plus = g.Plus().Contains(event.pos);
  // Repaints only when something lit changes, not with each movement of the mouse inside the same
  // zone.
  if (row != hoverRow_ || zone != hoverZone_ || plus != plusHovered_) {
    hoverRow_ = row;
    hoverZone_ = zone;
    plusHovered_ = plus;
    SetDirty();
  }
}

void RoutingRail::OnMouseOut() {
  // The zone needs no test of its own: ZoneAt gives None whenever there is no row.
  if (hoverRow_ < 0 && !plusHovered_) return;
  hoverRow_ = -1;
  hoverZone_ = G::None;
  plusHovered_ = false;
  SetDirty();
}

// Must name the same radius and colour as the ground that Draw fills, and be empty at the sizes
// where Draw paints nothing; otherwise what lies beneath could be left unpainted.
ui::Rect RoutingRail::OpaqueArea() const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 8 || b.Height() < 8) return {};
  return OpaqueInside(b, 9, Context().GetPalette().Skin(SkinRole::Panel, ui::Rgb(22, 24, 28)));
}

void RoutingRail::Draw(ui::Canvas& c) const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 8 || b.Height() < 8) return;
  const Palette& palette = Context().GetPalette();
  const ui::Color panel = palette.Skin(SkinRole::Panel, ui::Rgb(22, 24, 28));
  const G g = Geometry();
  c.FillRoundRect(b, 9, panel);
  const auto role = [&palette](SkinRole r, ui::Color colour) { return palette.Skin(r, colour); };
  c.StrokeRoundRect(b, 9, role(SkinRole::Frame, ui::Rgba(16, 18, 22, 180)), ui::Pen(1));
  c.StrokeRoundRect(b.Inset(1), 8, role(SkinRole::Accent, ui::Rgba(120, 200, 255, 70)), ui::Pen(1));

  DrawTitlePill(c, "MOD ROUTING", {b.left + 10, b.top}, ui::Rgba(120, 200, 220, 230), panel, 0);
  c.FillRoundRect(g.Plus(), 3, role(SkinRole::Accent, ui::Rgba(60, 140, 110, plusHovered_ ? 235 : 150)));
  c.Text("+", g.Plus(), {13, role(SkinRole::Text, ui::Rgb(230, 255, 235))});
  c.Line({b.left + 4, b.top + 29}, {b.right - 4, b.top + 29}, role(SkinRole::Frame, ui::Rgba(120, 150, 190, 70)),
         ui::Pen(0.7f));

  const ui::Rect list = g.List();
  const ui::Canvas::Scope clip = c.Clip(list);
  if (shown_.empty()) {
    const ui::Color hint = role(SkinRole::Text, ui::Rgba(150, 160, 175, 160));
    c.Text("No routes yet \xE2\x80\x94 press + to add one,",
           {list.left, list.CentreY() - 14, list.right, list.CentreY()}, {9.5f, hint});
    c.Text("or drag a source onto any knob.", {list.left, list.CentreY(), list.right, list.CentreY() + 14},
           {9.5f, hint});
    return;
  }
  for (int i = 0; i < g.rows; ++i) {
    const ui::Rect r = g.Row(i);
    if (!r.Intersects(list)) continue;
    const RouteRow& row = shown_[i];
    const ModRoute& route = row.route;
    if (hoverRow_ == i) c.FillRoundRect(r, 3, role(SkinRole::Button, ui::Rgba(160, 190, 230, 26)));
    const ui::Color colour = row.bind ? ui::Rgb(255, 150, 45) : mod_style::ModSourceColor(route.source);
    const float m = row.bind ? 0 : ShownModulation(route.destination);
    const ui::Rect sc = g.SourceChip(i), dc = g.DestinationChip(i);
    const ui::Point p0{sc.right + 3, sc.CentreY()}, p3{dc.left - 3, dc.CentreY()};
    // The distance of the inner curve points from the ends: 45% of the gap, but at least 14 px. A
    // gap of 58 px gives 26.1 px.
    const float k = std::max(14.0f, 0.45f * (p3.x - p0.x));
    std::array<ui::Point, 25> cable;
    // Dividing by 24 for 25 points puts the first exactly on the source end and the last on the
    // destination end.
    for (int t = 0; t < 25; ++t) cable[t] = CablePoint(p0, {p0.x + k, p0.y}, {p3.x - k, p3.y}, p3, t / 24.0f);
    const float amount = std::abs(route.amount);
    // The glow goes first and 3 px wider, so that it shows on both sides of the cable drawn over
    // it. At an amount of 0.5 the glow is 5 px wide and the cable 2 px.
    c.Polyline(cable, colour.WithAlpha(static_cast<int>(40 + 150 * std::abs(m))), ui::Pen(1.6f * amount + 4.2f));
    const bool faint = !row.bind && route.source == ModSourceId::Off;
    c.Polyline(cable, colour.WithAlpha(faint ? 90 : 210), ui::Pen(1.6f * amount + 1.2f));
    c.FillCircle(p0, 2.6f, colour);
    c.FillCircle(p3, 2.6f, colour);
    // The dot rests at the middle of the cable: a modulation of 1 moves it to the destination, -1
    // to the source, and 0.5 to three quarters of the way. At practically zero it is left out.
    if (std::abs(m) > 0.001f)
      DrawLiveDot(c, CablePoint(p0, {p0.x + k, p0.y}, {p3.x - k, p3.y}, p3, 0.5f + 0.5f * m), colour);
    const auto chip = [&](const ui::Rect& rect, const std::string& label, bool hovered) {
      c.FillRoundRect(rect, 3, role(SkinRole::Button, hovered ? ui::Rgb(52, 48, 62) : ui::Rgb(30, 28, 36)));
      c.StrokeRoundRect(rect, 3, colour.WithAlpha(170), ui::Pen(1));
      // A long destination name ends in an ellipsis rather than run over the cable's end and the chip's border.
      const ui::Rect inside = rect.Inset(2);
      c.Text(ui::Ellipsized(label, inside.Width(), kChipTextSize), inside,
             {kChipTextSize, role(SkinRole::Text, ui::Rgba(220, 225, 235, 235))});
    };
    char text[32];
    // A bind ends here: the percentage, the flags and the disabled veil below belong to routes
    // alone.
    if (row.bind) {
      chip(sc, BindSourceLabel(row.filterBind), false);
      chip(dc, BindDestinationLabel(row.filterBind), false);
      continue;
    }
    chip(sc, route.source == ModSourceId::Off ? "Src?" : ModSourceShortName(route.source),
         hoverRow_ == i && hoverZone_ == G::OnSource);
    chip(dc, route.destination == ModDestId::Off ? "Dest?" : ModDestName(route.destination),
         hoverRow_ == i && hoverZone_ == G::OnDestination);
    const bool dyn = route.depthSource != ModSourceId::Off;
    // The amount is rounded rather than cut, so 0.378 reads "+38%". "dyn" says that a depth source
    // is set for the route.
    std::snprintf(text, sizeof text, dyn ? "dyn %+d%%" : "%+d%%", static_cast<int>(std::lround(route.amount * 100)));
    c.Text(text, {sc.right, r.bottom - 12, dc.left, r.bottom - 1},
           {8, dyn ? ui::Rgba(120, 225, 255, 230) : role(SkinRole::Text, ui::Rgba(165, 200, 215, 200)),
            ui::Align::Centre, ui::VAlign::Bottom});
    const bool curved = std::abs(route.curve) > 1e-4f;
    if (route.bipolar || route.stereo || curved) {
      const bool struck = route.bipolar && Routes().IsSourceBipolar(route.source);
      std::snprintf(text, sizeof text, "%s%s%s", route.bipolar ? "\xC2\xB1" : "", route.stereo ? "S" : "",
                    curved ? "C" : "");
      const ui::Rect flags{sc.right, r.top + 1, dc.left, r.top + 11};
      c.Text(text, flags, {8, ui::Rgba(140, 220, 190, struck ? 95 : 170), ui::Align::Centre, ui::VAlign::Top});
      if (struck)
        c.Line({flags.CentreX() - 9, flags.top + 5.5f}, {flags.CentreX() + 9, flags.top + 5.5f},
               ui::Rgba(235, 120, 120, 150), ui::Pen(1));
    }
    // Painted last, so that the veil dims the chips, the cable and the texts alike.
    if (route.disabled) {
      c.FillRect(r, ui::Rgba(8, 10, 16, 120));
      c.Line({r.left + 3, r.CentreY()}, {r.right - 3, r.CentreY()}, ui::Rgba(255, 110, 120, 60), ui::Pen(3.2f));
      c.Line({r.left + 3, r.CentreY()}, {r.right - 3, r.CentreY()}, ui::Rgba(235, 120, 120, 150), ui::Pen(1.3f));
    }
  }
  const float content = g.rows * G::kRowPitch, h = list.Height();
  if (content > h + 1) {
    c.FillRoundRect({b.right - 4, list.top, b.right - 2, list.bottom}, 1,
                    role(SkinRole::Frame, ui::Rgba(120, 140, 170, 50)));
    const float v = h / content, at = scroll_ / (content - h) * (1 - v);
    c.FillRoundRect({b.right - 4, list.top + at * h, b.right - 2, list.top + (v + at) * h}, 1,
                    role(SkinRole::Button, ui::Rgba(150, 190, 230, 150)));
  }
}

}  // namespace editor
