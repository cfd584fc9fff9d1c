/*
 * Draws the active modulation routes as cables from source nodes on the left to destination nodes
 * on the right. Refresh turns the route list into an OverviewLayout, and the drawing, the hover
 * test and the marking of dirty areas all take their positions from that layout and scroll_.
 * RouteView's Tick calls Refresh when the list changes, and LiveDigest and MarkLiveChanges when
 * the engine's values may have moved the dots. The offsets of nodes and cables recur in several
 * methods and have to change together.
 */
#include "editor/routing/routing_overview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/modulation/modulation_host.h"
#include "editor/shell/mod_source_style.h"
#include "editor/theme/palette.h"
#include "editor/widgets/widget.h"
#include "model/engine_readouts.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_sources.h"
#include "ui/canvas.h"
#include "ui/text.h"

namespace editor {
namespace {

// Where the cables leave the sources' nodes and reach the destinations'; how far apart the routes drawn in turn bow.
constexpr float kCableLeft = 72, kCableRightInset = 96, kCableSpread = 3;

}  // namespace
// Picks the routes worth drawing and collects their ends. `ignored` may be an empty function, in
// which case only IsModRouteInert decides whether a route is inert.
OverviewLayout OverviewLayout::Of(const std::vector<ModRoute>& list, const std::function<bool(ModDestId)>& ignored) {
  OverviewLayout layout;
  for (const ModRoute& stored : list) {
    const ModRoute route = Checked(stored);
    if (route.source == ModSourceId::Off || route.destination == ModDestId::Off || route.disabled) continue;
    // A route without an amount, as the oscillator's binding to its filter, moves no value: the signal chain beside
    // this panel draws it, and the route list counts it.
    if (std::abs(route.amount) <= 0.01f && std::abs(route.depthAmount) <= 0.01f) continue;
    // Counted before the limit is tested, and the loop goes on past it, so `active` covers the
    // routes left out too: kMaxDrawn + 3 of them make Draw show "+3 more".
    ++layout.active;
    if (static_cast<int>(layout.routes.size()) >= kMaxDrawn) continue;
    // The value shown is the amount, or the depth amount when the amount is negligible: 0.005 with
    // a depth of 0.4 is drawn as 0.4. The test above ensures that one of them exceeds 0.01 in
    // size.
    layout.routes.push_back({route.source, route.destination,
                             std::abs(route.amount) > 0.01f ? route.amount : route.depthAmount,
                             IsModRouteInert(route) || (ignored && ignored(route.destination))});
    // Each end is listed once, in the order of first use, and only for routes that are drawn. A
    // node's index in these lists sets its height.
    if (std::ranges::find(layout.sources, route.source) == layout.sources.end()) layout.sources.push_back(route.source);
    if (std::ranges::find(layout.destinations, route.destination) == layout.destinations.end())
      layout.destinations.push_back(route.destination);
  }
  return layout;
}

float OverviewLayout::NodeY(float top, float scroll, int index, int count) const {
  // Both columns span the same height, whatever their counts: with Rows() at 5, three nodes lie
  // two pitches apart, on rows 0, 2 and 4. A single node stays on the first row, which also avoids
  // dividing by zero.
  const float d = count >= 2 ? (Rows() - 1) * kNodePitch / (count - 1) : 0;
  return top + 22 - scroll + 34 + index * d;
}

// onlyWhileSounding keeps its default of false, so the dots also follow live values that move
// while the instrument is silent.
RoutingOverview::RoutingOverview(EditorContext& context) : RouteView(context, {.wheelStep = 30}) {
  SetOpaqueGround(true);
}

void RoutingOverview::Refresh() {
  // Without a host the layout stays as it was.
  if (kvmoddrag::ModulationHost* host = Context().Links().modulation)
    layout_ = OverviewLayout::Of(host->Routes().CopyModRoutes(),
                                 [this](ModDestId destination) { return Routes().IgnoredBySource(destination); });
  // Taken from the new layout in the same pass, so that TickMore does not see a difference and
  // refresh again at once.
  ignored_ = IgnoredDigest();
}

uint64_t RoutingOverview::IgnoredDigest() const {
  uint64_t digest = kEmptyDigest;
  for (const ModDestId destination : layout_.destinations)
    digest = MixDigest(digest, Routes().IgnoredBySource(destination) ? 1 : 2);
  return digest;
}

// An oscillator can stop reading its wavetable without any change to the route list, which
// RoutesChanged would miss. Changed then rebuilds the layout with new inert flags.
void RoutingOverview::TickMore() {
  if (IgnoredDigest() != ignored_) Changed();
}

// The dots move in steps of 1/24.
float RoutingOverview::SourceY(ModSourceId source) const {
  // The source must be in the layout, as those of the drawn routes are; one that is missing would
  // get the index after the last node.
  const auto at = std::ranges::find(layout_.sources, source) - layout_.sources.begin();
  return layout_.NodeY(Bounds().top, scroll_, static_cast<int>(at), static_cast<int>(layout_.sources.size()));
}

float RoutingOverview::DestinationY(ModDestId destination) const {
  const auto at = std::ranges::find(layout_.destinations, destination) - layout_.destinations.begin();
  return layout_.NodeY(Bounds().top, scroll_, static_cast<int>(at), static_cast<int>(layout_.destinations.size()));
}

// A live value shows only as the dot along its routes' cables: each such cable's box, as far as the cables' spread
// bows it, changes.
void RoutingOverview::MarkLiveChanges(const LiveValues& before) {
  const ui::Rect& b = Bounds();
  // Draw bows a cable by at most size / 2 spreads, and a Bezier curve stays within the bounds of
  // its control points. Five routes bow by up to 6; the box allows 3 * 3 + 5 = 14, which also
  // covers the dot.
  const float bow = static_cast<float>(layout_.routes.size() / 2 + 1) * kCableSpread + kLiveDotReach;
  for (const OverviewLayout::Drawn& route : layout_.routes) {
    // Inert routes carry no dot, so their cables have nothing to redraw.
    if (route.inert || !LiveValueMoved(before, route.destination)) continue;
    const float g = SourceY(route.source), e = DestinationY(route.destination);
    SetAreaDirty({b.left + kCableLeft - kLiveDotReach, std::min(g, e) - bow, b.right - kCableRightInset + kLiveDotReach,
                  std::max(g, e) + bow});
  }
}

uint64_t RoutingOverview::LiveDigest() const {
  uint64_t digest = kEmptyDigest;
  for (const ModDestId destination : layout_.destinations)
    digest = MixDigest(digest, std::lround(DestinationModulation(destination) * kLiveDotSteps) + 100);
  return digest;
}

ui::Rect RoutingOverview::Track() const {
  const ui::Rect& b = Bounds();
  return {b.right - 9, b.top + 22, b.right - 1, b.bottom - 1};
}

ui::Rect RoutingOverview::Thumb() const {
  const ui::Rect track = Track();
  // The thumb takes the visible share of the track, but at least 20. On a track of 200 with half
  // the content visible it is 100 high, and at half the scroll range it starts 50 down.
  // ThumbDrag::ScrollFor turns this mapping round.
  const float height = std::max(20.0f, Visible() / layout_.Content() * track.Height());
  const float range = MaxScroll();
  const float top = track.top + (range > 0 ? scroll_ / range * (track.Height() - height) : 0);
  return {track.left, top, track.right, top + height};
}

// Only the scrollbar takes the mouse.
void RoutingOverview::OnMouseDown(const ui::MouseEvent& event) {
  if (HasScrollbar()) PressThumb(event);
}

// Tests a square around each dot, not the label box. Sources come first, and a hit there skips the
// destinations, so at most one node is hovered. The loops rely on value-initialised ids being Off.
void RoutingOverview::OnMouseOver(const ui::MouseEvent& event) {
  const ui::Rect& b = Bounds();
  ModSourceId source{};
  ModDestId destination{};
  const int sources = static_cast<int>(layout_.sources.size());
  for (int i = 0; i < sources && source == ModSourceId::Off; ++i)
    if (std::abs(event.pos.x - (b.left + 62)) < 10 &&
        std::abs(event.pos.y - layout_.NodeY(b.top, scroll_, i, sources)) < 10)
      source = layout_.sources[i];
  const int dests = static_cast<int>(layout_.destinations.size());
  for (int i = 0; i < dests && source == ModSourceId::Off && destination == ModDestId::Off; ++i)
    if (std::abs(event.pos.x - (b.right - 86)) < 12 &&
        std::abs(event.pos.y - layout_.NodeY(b.top, scroll_, i, dests)) < 12)
      destination = layout_.destinations[i];
  if (source != hoveredSource_ || destination != hoveredDestination_) {
    // The node that loses the highlight is marked as well as the one that gains it; a move within
    // the same node marks nothing.
    MarkNodes(hoveredSource_, hoveredDestination_);
    hoveredSource_ = source;
    hoveredDestination_ = destination;
    MarkNodes(source, destination);
  }
}

void RoutingOverview::OnMouseOut() {
  MarkNodes(hoveredSource_, hoveredDestination_);
  hoveredSource_ = {};
  hoveredDestination_ = {};
}

// Ids that are Off or no longer in the layout mark nothing, which matters because the hovered ids
// can outlive a Refresh that dropped their node.
void RoutingOverview::MarkNodes(ModSourceId source, ModDestId destination) {
  const ui::Rect& b = Bounds();
  // The nodes are drawn inside the frame, below the title, their lit dots 13 units across.
  const ui::Rect inside{b.left + 1, b.top + 21, b.right - 1, b.bottom - 1};
  const auto mark = [&](const auto& nodes, auto node, float left, float right) {
    const auto at = std::ranges::find(nodes, node);
    if (at == nodes.end()) return;
    const float y = layout_.NodeY(b.top, scroll_, static_cast<int>(at - nodes.begin()), static_cast<int>(nodes.size()));
    SetAreaDirty(ui::Rect{left, y - 14, right, y + 14}.Intersection(inside));
  };
  if (source != ModSourceId::Off) mark(layout_.sources, source, b.left + 5, b.left + 76);
  if (destination != ModDestId::Off) mark(layout_.destinations, destination, b.right - 100, b.right - 13);
}

// The size test, rectangle, radius and panel colour repeat those of Draw: the area claimed as
// opaque has to be one that Draw really fills.
ui::Rect RoutingOverview::OpaqueArea() const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 20 || b.Height() < 20) return {};
  return OpaqueInside({b.left, b.top + 5, b.right, b.bottom}, 4,
                      Context().GetPalette().Skin(SkinRole::Panel, ui::Rgb(22, 24, 28)));
}

void RoutingOverview::Draw(ui::Canvas& c) const {
  const ui::Rect& b = Bounds();
  if (b.Width() < 20 || b.Height() < 20) return;
  const Palette& palette = Context().GetPalette();
  const ui::Color panel = palette.Skin(SkinRole::Panel, ui::Rgb(22, 24, 28));
  const ui::Rect body{b.left, b.top + 5, b.right, b.bottom};
  c.FillRoundRect(body, 4, panel);
  c.StrokeRoundRect(body.Inset(3), 4, palette.FrameColor(), ui::Pen(2));

  DrawTitlePill(c, "ROUTING", {b.left + 16, b.top}, ui::Rgba(140, 170, 230, 235),
                palette.Skin(SkinRole::Button, ui::Rgb(30, 32, 40)), 3);

  if (layout_.active == 0) {
    c.Text("No routes yet.  Right-click a knob \xE2\x86\x92 Modulate with\xE2\x80\xA6  to add a route.",
           {b.left + 8, b.CentreY() - 20, b.right - 8, b.CentreY() + 20},
           {11, palette.Skin(SkinRole::Text, ui::Rgba(180, 200, 180, 180))});
    return;
  }

  // Keeps scrolled nodes and cables out of the title and off the frame.
  const ui::Canvas::Scope clip = c.Clip({b.left + 1, b.top + 21, b.right - 1, b.bottom - 1});
  const int sources = static_cast<int>(layout_.sources.size());
  const int dests = static_cast<int>(layout_.destinations.size());
  const auto role = [&palette](SkinRole r, ui::Color colour) { return palette.Skin(r, colour); };
  const ui::Color text = role(SkinRole::Text, ui::Rgba(225, 232, 242, 235));

  for (int i = 0; i < sources; ++i) {
    const ModSourceId s = layout_.sources[i];
    const float y = layout_.NodeY(b.top, scroll_, i, sources);
    const bool hovered = s == hoveredSource_;
    const ui::Color colour = mod_style::ModSourceColor(s);
    const ui::Rect box{b.left + 6, y - 12, b.left + 59, y + 12};
    c.FillRoundRect(box, 4, role(SkinRole::Button, ui::Rgb(26, 29, 38)));
    c.StrokeRoundRect(box, 4, colour.WithAlpha(hovered ? 255 : 175), ui::Pen(1));
    c.Text(ModSourceShortName(s), box.Inset(1), {12.5f, text});
    const float r = hovered ? 10 : 8;
    c.FillCircle({b.left + 62, y}, r + 3, colour.WithAlpha(hovered ? 100 : 45));
    c.FillCircle({b.left + 62, y}, r - 1, colour);
  }
  for (int i = 0; i < dests; ++i) {
    const ModDestId d = layout_.destinations[i];
    const float y = layout_.NodeY(b.top, scroll_, i, dests);
    const bool hovered = d == hoveredDestination_;
    const ui::Color colour = hovered ? ui::Rgb(255, 220, 160) : ui::Rgb(200, 180, 120);
    const ui::Rect box{b.right - 83, y - 12, b.right - 14, y + 12};
    c.FillRoundRect(box, 4, role(SkinRole::Button, ui::Rgb(26, 29, 38)));
    c.StrokeRoundRect(box, 4, colour.WithAlpha(hovered ? 255 : 175), ui::Pen(1));
    c.Text(ModDestShortName(d), box.Inset(1), {12.5f, text});
    const float r = hovered ? 10 : 8;
    c.FillCircle({b.right - 86, y}, r + 3, colour.WithAlpha(hovered ? 80 : 35));
    c.FillCircle({b.right - 86, y}, r - 1, colour);
  }

  // The strongest routes last, on top.
  std::vector<int> order(layout_.routes.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so routes of equal strength keep their list order. The place in this order also sets a
  // cable's bow and its label's column, so both can shift when an amount changes.
  std::ranges::stable_sort(order, {}, [&](int i) { return std::abs(layout_.routes[i].value); });
  const int m = static_cast<int>(order.size());
  // Halfway between the dots and also between the cable's ends: with edges at 0 and 300, both 62
  // and 214 and 72 and 204 give 138.
  const float mid = (b.left + 62 + b.right - 86) / 2;
  for (int k = 0; k < m; ++k) {
    const OverviewLayout::Drawn& route = layout_.routes[order[k]];
    const float g = SourceY(route.source), e = DestinationY(route.destination);
    // Spreads cables that share both ends: five routes bow by -6, -3, 0, 3 and 6.
    const float f = static_cast<float>((k - m / 2)) * kCableSpread;
    const ui::Point p0{b.left + kCableLeft, g}, p1{mid - 10, g + f}, p2{mid + 10, e + f},
        p3{b.right - kCableRightInset, e};
    std::array<ui::Point, 33> curve;
    // Dividing by 32 makes the 33 points include both ends, t = 0 and t = 1.
    for (int i = 0; i < 33; ++i) curve[i] = CablePoint(p0, p1, p2, p3, i / 32.0f);
    // An inert route gets only the dashed line: no dot, diamond or label.
    if (route.inert) {
      c.Polyline(curve, ui::Rgba(225, 80, 80, 210), ui::Pen::Dashed(1.2f, 5, 4));
      continue;
    }
    // A stored amount may reach 4; beyond 1 the brightness would pass full opacity, so it counts as 1.
    const float a = std::min(std::abs(route.value), 1.0f);
    const ui::Color colour = mod_style::ModSourceColor(route.source);
    // A wide faint stroke under a narrow bright one. At full strength the upper one reaches an
    // alpha of 120 + 135 = 255.
    c.Polyline(curve, colour.WithAlpha(static_cast<int>(30 + 40 * a)), ui::Pen(2 * a + 5.5f));
    c.Polyline(curve, colour.WithAlpha(static_cast<int>(120 + 135 * a)), ui::Pen(2 * a + 1.5f));
    const float midY = (g + e) / 2 + f;
    if (route.value < 0) {
      const std::array<ui::Point, 4> diamond{{{mid, midY - 4}, {mid + 4, midY}, {mid, midY + 4}, {mid - 4, midY}}};
      c.FillPolygon(diamond, colour);
    }
    // Modulation of -1..1 maps to the whole cable: -1 lies at the source, 0.5 three quarters
    // along, 1 at the destination. At 0 there is no dot.
    if (const float mod = ShownModulation(route.destination); mod != 0)
      DrawLiveDot(c, CablePoint(p0, p1, p2, p3, 0.5f + 0.5f * mod), colour);
    char label[16];
    // The label uses the stored value rather than the limited `a`, so an amount of 4 reads
    // "+400%".
    std::snprintf(label, sizeof label, "%+d%%", static_cast<int>(std::lround(route.value * 100)));
    // Labels cycle through three columns 48 apart; the boxes are 42 wide, so neighbours in the
    // order do not cover each other.
    const float x = mid + static_cast<float>((k % 3) - 1) * 48;
    const ui::Rect box{x - 21, midY + 3, x + 21, midY + 18};
    c.FillRoundRect(box, 3, role(SkinRole::Button, ui::Rgba(18, 21, 28, 232)));
    c.Text(label, box, {9.5f, colour.WithAlpha(245)});
  }

  if (layout_.active > static_cast<int>(layout_.routes.size())) {
    const ui::Rect more{b.right - 74, b.bottom - 16, b.right - 6, b.bottom - 3};
    c.FillRoundRect(more, 3, role(SkinRole::Button, ui::Rgba(40, 44, 54, 190)));
    c.StrokeRoundRect(more, 3, role(SkinRole::Frame, ui::Rgba(150, 160, 190, 200)), ui::Pen(0.8f));
    char label[24];
    std::snprintf(label, sizeof label, "+%d more", layout_.active - static_cast<int>(layout_.routes.size()));
    c.Text(label, more, {8, role(SkinRole::Text, ui::Rgb(210, 214, 228))});
  }
  if (HasScrollbar()) {
    c.FillRoundRect(Track(), 3, role(SkinRole::Frame, ui::Rgba(60, 60, 80, 40)));
    const ui::Rect thumb = Thumb();
    // Only the height comes from Thumb(); the sides are drawn a unit inside the track, while the
    // whole track takes the press.
    c.FillRoundRect(
        {b.right - 8, thumb.top, b.right - 2, thumb.bottom}, 3,
        role(SkinRole::Button, DraggingThumb() ? ui::Rgba(150, 180, 230, 200) : ui::Rgba(120, 150, 200, 120)));
  }
}

}  // namespace editor
