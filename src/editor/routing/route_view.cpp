/*
 * Keeps a routing view in step with the route list, the filter binds and the engine's live values,
 * and handles its scrolling and amount drags. Tick drives it: a changed list goes through the
 * subclass's Refresh, while moved live values mark what they change. Both take a snapshot into
 * shownModulation_, which ShownModulation hands to the drawing. Drags start in PressThumb or
 * BeginAmountDrag, run through OnMouseDrag and end in OnMouseUp.
 */
#include "editor/routing/route_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/modulation/modulation_host.h"
#include "model/engine_readouts.h"
#include "ui/text.h"

namespace editor {
namespace {

/// Eight redraws a second at the most for the live values.
constexpr int kLivePeriodMs = 125;

}  // namespace

RouteView::RouteView(EditorContext& context, Pacing pacing)
    : context_(context),
      rows_(context.Links().modulation, context.Links().params, context.Links().values),
      pacing_(pacing) {}

// Without a host the revision counts as 0, which differs from the initial ~0u, so the first call
// still goes on; taken_ then makes it report a change although both lists may be empty.
bool RouteView::RoutesChanged() {
  kvmoddrag::ModulationHost* host = context_.Links().modulation;
  const uint32_t revision = host ? host->Routes().Revision() : 0;
  std::vector<ParamId> binds;
  for (const FilterBind& bind : rows_.Binds()) binds.push_back(bind.param);
  if (revision == revision_ && binds == binds_) return false;
  // Stored before the routes are compared, so a revision with the same routes costs one copy of
  // the list, not one per tick.
  revision_ = revision;
  // A new revision may hold the very routes of the last, as a new sound often does: the view shows them as it did.
  std::vector<ModRoute> routes = host ? host->Routes().CopyModRoutes() : std::vector<ModRoute>();
  if (taken_ && binds == binds_ && routes == routes_) return false;
  taken_ = true;
  binds_ = std::move(binds);
  routes_ = std::move(routes);
  return true;
}

void RouteView::Tick() {
  // New rows are drawn whole, with the live values of now.
  const bool routesChanged = RoutesChanged();
  if (routesChanged) Changed();
  // Read after Changed, because a view may build its digest from what Refresh has just rebuilt.
  const uint64_t digest = LiveDigest();
  // RedrawDue is asked last, once there is something new to show. A change that has to wait leaves
  // liveDigest_ alone, so the next tick finds the difference again.
  if (routesChanged || (digest != liveDigest_ && (!pacing_.onlyWhileSounding || context_.Live().EngineAudible()) &&
                        context_.RedrawDue(*this, kLivePeriodMs))) {
    liveDigest_ = digest;
    const LiveValues before = shownModulation_;
    TakeLiveValues();
    if (routesChanged)
      SetDirty();
    else
      MarkLiveChanges(before);
  }
  TickMore();
}

void RouteView::OnAttached() { TakeLiveValues(); }

void RouteView::OnVisibilityChanged(bool visible) {
  // Shown again, it takes the present. Its page may come back as drawn ahead while it was away: the live values that
  // moved since then are drawn again.
  if (!visible) return;
  const LiveValues before = shownModulation_;
  TakeLiveValues();
  liveDigest_ = LiveDigest();
  if (shownModulation_ != before) MarkLiveChanges(before);
}

void RouteView::TakeLiveValues() {
  for (int i = 0; i < kNumModDests; ++i)
    shownModulation_[static_cast<size_t>(i)] = InLiveSteps(DestinationModulation(ModDestFromIndex(i)));
}

bool RouteView::OnWheel(const ui::WheelEvent& event) {
  scroll_ = std::clamp(scroll_ - pacing_.wheelStep * event.delta, 0.0f, MaxScroll());
  SetDirty();
  return true;
}

void RouteView::Changed() {
  // Refresh comes first because MaxScroll may depend on what it rebuilds: a list that got shorter
  // would otherwise leave the view scrolled past its end.
  Refresh();
  ClampScroll();
  SetDirty();
}

void RouteView::ClampScroll() { scroll_ = std::clamp(scroll_, 0.0f, MaxScroll()); }

void RouteView::BeginAmountDrag(const RouteRow& row) {
  if (row.bind) return;
  dragRoute_ = row.routeIndex;
  dragStart_ = row.route.amount;
  dragMoved_ = false;
}

void RouteView::DragAmount(float change) {
  kvmoddrag::ModulationHost* host = context_.Links().modulation;
  if (dragRoute_ < 0 || !host) return;
  const float before = host->Routes().GetModRoute(dragRoute_).amount;
  // `change` counts from the press, not from the last move: from 0.8, a change of 0.5 stops at 1,
  // and going back to 0.1 gives 0.9.
  rows_.SetAmount(dragRoute_, std::clamp(dragStart_ + change, -1.0f, 1.0f), false);
  // The amount is read back because an edit of a stale index changes nothing and must not count as
  // a move.
  if (std::abs(host->Routes().GetModRoute(dragRoute_).amount - before) > 1e-6f) dragMoved_ = true;
  Changed();
}

bool RouteView::PressThumb(const ui::MouseEvent& event) {
  if (MaxScroll() <= 0 || !Track().Contains(event.pos)) return false;
  // Press has to come before OnMouseDrag, which moves the thumb only while it is active and would
  // otherwise drag an amount.
  thumb_.Press(Thumb(), event.pos.y);
  OnMouseDrag(event);
  return true;
}

void RouteView::OnMouseDrag(const ui::MouseEvent& event) {
  if (thumb_.active) {
    scroll_ = thumb_.ScrollFor(event.pos.y, Track(), Thumb(), MaxScroll());
    return SetDirty();
  }
  DragAmount(AmountChange(event));
}

void RouteView::OnMouseUp(const ui::MouseEvent& /*event*/) {
  // The thumb is drawn lit while it is held.
  if (std::exchange(thumb_.active, false)) SetAreaDirty(Track().Inset(-1));
  if (dragRoute_ >= 0 && dragMoved_) rows_.RecordStep();
  dragRoute_ = -1;
  dragMoved_ = false;
  Released();
}

// Rows are matched by position: after {false, true}, polarities of {true, true} return {0}, and
// the next call returns nothing. A bind row counts as not bipolar.
std::vector<int> RouteView::RowsWhoseSourceTurned(const std::vector<RouteRow>& rows) {
  const auto bipolar = [&](const RouteRow& row) { return !row.bind && rows_.IsSourceBipolar(row.route.source); };
  std::vector<int> turned;
  if (rows.size() != sourcesBipolar_.size()) {
    sourcesBipolar_.assign(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) sourcesBipolar_[i] = bipolar(rows[i]);
    return turned;
  }
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (const bool now = bipolar(rows[i]); now != sourcesBipolar_[i]) {
      sourcesBipolar_[i] = now;
      turned.push_back(static_cast<int>(i));
    }
  return turned;
}

float RouteView::DestinationModulation(ModDestId destination) const {
  const EngineReadouts* engine = context_.Links().engine;
  if (!engine || destination == ModDestId::Off) return 0;
  return std::clamp(engine->destinations[Index(destination)].offset.Get(), -1.0f, 1.0f);
}

// Both sides were rounded by InLiveSteps, so floats can be compared exactly. Index 0 and indices
// outside the array count as 0.
bool RouteView::LiveValueMoved(const LiveValues& before, ModDestId destination) const {
  const int index = Index(destination);
  const float was = index > 0 && index < kNumModDests ? before[static_cast<size_t>(index)] : 0;
  return was != ShownModulation(destination);
}

float RouteView::ShownModulation(ModDestId destination) const {
  const int index = Index(destination);
  return index > 0 && index < kNumModDests ? shownModulation_[static_cast<size_t>(index)] : 0;
}

float InLiveSteps(float value) { return static_cast<float>(std::lround(value * kLiveDotSteps)) / kLiveDotSteps; }

uint64_t MixDigest(uint64_t digest, int64_t value) {
  return (digest ^ static_cast<uint64_t>(value)) * 1099511628211ull;
}

void ThumbDrag::Press(const ui::Rect& thumb, float y) {
  active = true;
  // A thumb at 40..60 pressed at 45 is held 5 below its top; pressed at 80, it is held at 10.
  grab = thumb.top <= y && y < thumb.bottom ? y - thumb.top : thumb.Height() / 2;
}

float ThumbDrag::ScrollFor(float y, const ui::Rect& track, const ui::Rect& thumb, float range) const {
  // The minimum avoids a division by zero when the thumb fills the track. With a track of 100, a
  // thumb of 20 and a range of 200, a thumb top 40 down gives 40 / 80 * 200 = 100.
  const float span = std::max(0.001f, track.Height() - thumb.Height());
  return std::clamp((y - grab - track.top) / span, 0.0f, 1.0f) * std::max(0.0f, range);
}

std::string BindSourceLabel(const FilterBind& bind) {
  char text[16];
  std::snprintf(text, sizeof text, "OSC %d", bind.osc + 1);
  return text;
}

std::string BindDestinationLabel(const FilterBind& bind) {
  char text[16];
  std::snprintf(text, sizeof text, "Filter %d", bind.filter);
  return text;
}

ui::Point CablePoint(ui::Point a, ui::Point b, ui::Point c, ui::Point d, float t) {
  const float u = 1 - t;
  // The weights of a cubic Bezier curve, which add up to 1: t = 0 gives a, t = 1 gives d.
  const float wa = u * u * u, wb = 3 * u * u * t, wc = 3 * u * t * t, wd = t * t * t;
  return {wa * a.x + wb * b.x + wc * c.x + wd * d.x, wa * a.y + wb * b.y + wc * c.y + wd * d.y};
}

// The outer radius of 4 plus the soft edge is what kLiveDotReach covers; a larger dot needs a
// larger reach, or repaints leave traces of it.
void DrawLiveDot(ui::Canvas& canvas, ui::Point at, ui::Color colour) {
  canvas.FillCircle(at, 4, ui::Rgba(255, 255, 255, 110));
  canvas.FillCircle(at, 2.2f, colour);
}

void DrawTitlePill(ui::Canvas& canvas, std::string_view title, ui::Point topLeft, ui::Color colour, ui::Color fill,
                   float radius) {
  constexpr float kTextSize = 9.5f, kHeight = 14;
  const ui::Rect pill{topLeft.x, topLeft.y, topLeft.x + ui::TextWidth(title, kTextSize) + 18, topLeft.y + kHeight};
  canvas.FillRoundRect(pill, radius, fill);
  canvas.FillRoundRect(ui::Rect::Around({pill.left + 3.5f, pill.CentreY()}, 3, 8), 1.5f, colour);
  canvas.Text(title, {pill.left + 10, pill.top, pill.right, pill.bottom}, {kTextSize, colour, ui::Align::Left});
}

}  // namespace editor
