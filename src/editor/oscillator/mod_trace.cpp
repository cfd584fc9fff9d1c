/*
 * Records the offset of the most strongly modulated watched parameter in a ring buffer and draws
 * it as a curve scaled by the current depth. Each update picks the destination first, then stores
 * a value, then compares a hash of what would be drawn with the previous one. That hash lets
 * callers repaint only on a visible change. `Follow` separates taking values from drawing, so the
 * history stays complete while the display is hidden.
 */
#include "editor/oscillator/mod_trace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "editor/editor_context.h"
#include "editor/links/page_links.h"
#include "editor/modsources/live_value_strip.h"
#include "editor/pacing/animation_pacing.h"
#include "editor/shell/mod_source_style.h"
#include "model/routes/mod_dests.h"
#include "model/routes/mod_route_list.h"

namespace editor {
namespace {

// Depths up to this count as no modulation. It is also the smallest `peak_` that `Retarget` sets,
// which keeps the scaling in `At` from dividing by zero.
constexpr float kLeastDepth = 1e-4f;
constexpr int kHighestDest = 788;
constexpr int kSourceLookupEvery = 30;  ///< updates between two searches for the strongest route

int StrongestSource(EditorContext& context, int dest) {
  if (!context.Links().routes) return -1;
  const ModRouteList& routes = *context.Links().routes;
  int best = -1;
  float amount = 0;
  for (int i = 0, n = routes.ModRouteCount(); i < n; ++i) {
    const ModRoute route = routes.GetModRoute(i);
    if (!route.IsConnected() || static_cast<int>(route.destination) != dest) continue;
    // Strictly greater, so the first of equally strong routes wins and a route with amount 0 is
    // never chosen.
    if (std::abs(route.amount) > amount) {
      amount = std::abs(route.amount);
      best = static_cast<int>(route.source);
    }
  }
  return best;
}

}  // namespace

bool ModTrace::Update(EditorContext& context, int osc) { return Update(context, OscLiveParamTable(osc)); }

bool ModTrace::Follow(EditorContext& context, int osc, int periodMs, bool drawDue) {
  return Follow(context, OscLiveParamTable(osc), periodMs, drawDue);
}

bool ModTrace::Follow(EditorContext& context, std::span<const LiveParamRow> watched, int periodMs, bool drawDue) {
  // While nothing sounds the modulation stands still, and so does its trace, until its route changes.
  const bool audible = context.Live().EngineAudible();
  // `Update` stands left of the `||` so that it runs even when a change is already waiting; the
  // other way round values would be lost.
  if (audible && StoreTickBucket(sampleBucket_, periodMs, context.GetScene().NowMs()))
    unshown_ = Update(context, watched) || unshown_;
  // A change found while no drawing is due stays in `unshown_` and is reported at the next call
  // that may draw.
  if (!drawDue) return false;
  const bool followed = !audible && FollowDestination(context, watched);
  return std::exchange(unshown_, false) || followed;
}

bool ModTrace::FollowDestination(EditorContext& context, int osc) {
  return FollowDestination(context, OscLiveParamTable(osc));
}

bool ModTrace::FollowDestination(EditorContext& context, std::span<const LiveParamRow> watched) {
  Retarget(context, watched);
  return TakeDrawnChange();
}

bool ModTrace::TakeDrawnChange() {
  const uint64_t key = DrawnKey();
  // The new key is stored whether or not it differs, so each change is reported once.
  return std::exchange(drawnKey_, key) != key;
}

void ModTrace::Retarget(EditorContext& context, std::span<const LiveParamRow> watched) {
  int winner = -1;
  float depth = kLeastDepth;
  for (const LiveParamRow& row : watched) {
    const int dest = context.Live().ModDestFor(row.param);
    if (dest < 1 || dest > kHighestDest) continue;
    const float d = context.Live().Modulation(dest).depth;
    if (d > depth) {
      depth = d;
      winner = dest;
    }
  }
  // Renewed even when the destination stays, so the older values are rescaled along with the new
  // ones.
  peak_ = depth;
  if (winner == dest_) return;
  dest_ = winner;
  // Values of another destination would be meaningless here. Resetting `tick_` makes the next
  // `Update` look up the source at once instead of up to 30 updates later.
  writePos_ = count_ = 0;
  source_ = -1;
  tick_ = 0;
}

bool ModTrace::Update(EditorContext& context, std::span<const LiveParamRow> watched) {
  Retarget(context, watched);
  if (dest_ >= 0) {
    if (tick_++ % kSourceLookupEvery == 0) source_ = StrongestSource(context, dest_);
    values_[static_cast<std::size_t>(writePos_)] = context.Live().Modulation(dest_).offset;
    writePos_ = (writePos_ + 1) % kLength;
    count_ = std::min(count_ + 1, kLength);
  }
  // A modulation that stands still, as a held macro's, scrolls a flat curve that draws as it stood.
  return TakeDrawnChange();
}

bool ModTrace::Drawn() const { return dest_ >= 0 && count_ >= 4 && peak_ > kLeastDepth; }

uint64_t ModTrace::DrawnKey() const {
  // Zero is reserved for an empty display, so appearing and vanishing both count as changes.
  if (!Drawn()) return 0;
  // Values are rounded to this grid before hashing: 0.5 becomes 2048, and a drift too small to
  // reach another step causes no repaint.
  constexpr float kSteps = 4096;  // of the curve's half height, finer than it is ever drawn
  uint64_t key = 14695981039346656037ull;
  const auto mix = [&key](int64_t value) { key = (key ^ static_cast<uint64_t>(value)) * 1099511628211ull; };
  mix(dest_), mix(source_), mix(count_);
  for (int i = 0; i < count_; ++i) mix(std::lround(At(i) * kSteps));
  // Setting the lowest bit keeps a real curve's key from ever being 0.
  return key | 1;
}

float ModTrace::At(int i) const {
  // `writePos_` is the next slot to fill, so the oldest value lies `count_` slots before it. With
  // a full ring and `writePos_` at 5, `i` = 0 gives (0 + 5 - 128 + 256) % 128 = 5. The added 2 *
  // `kLength` keeps the sum from going negative.
  const float v = values_[static_cast<std::size_t>((i + writePos_ - count_ + 2 * kLength) % kLength)] / peak_;
  // Before the first `Retarget` the peak is 0 and the quotient is not finite; that reads as 0.
  return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0;
}

void ModTrace::Draw(ui::Canvas& canvas, const ui::Rect& area, float captionIndent) const {
  // `Drawn` ensures at least four values, so the division by `count_ - 1` below is defined.
  if (!Drawn() || area.Width() < 8 || area.Height() < 8) return;
  // A source below 1 is unknown or Off; the curve then takes a neutral colour and the caption says
  // "mod".
  const ui::Color colour =
      source_ < 1 ? ui::Rgb(180, 200, 220) : mod_style::ModSourceColor(static_cast<ModSourceId>(source_));
  const float mid = (area.top + area.bottom) / 2;
  std::array<ui::Point, kLength> points;
  // The values spread over the whole width however few there are, and full scale reaches 46
  // percent of the height from the middle.
  for (int i = 0; i < count_; ++i)
    points[static_cast<std::size_t>(i)] = {area.left + area.Width() * i / (count_ - 1),
                                           mid - At(i) * 0.46f * area.Height()};
  const std::span<const ui::Point> curve(points.data(), static_cast<std::size_t>(count_));
  canvas.Fill(ui::Path().AddAreaToLevel(curve, mid), colour.WithAlpha(46));
  canvas.Polyline(curve, colour.WithAlpha(165), ui::Pen::Round(2.2f));
  const std::string destName = ModDestShortName(static_cast<ModDestId>(dest_));
  const std::string caption =
      source_ < 1 ? "mod \u2192 " + destName
                  : std::string(ModSourceName(static_cast<ModSourceId>(source_))) + " \u2192 " + destName;
  canvas.Text(caption, {area.left + 2 + captionIndent, area.top + 1, area.right, area.top + 12},
              {8.5f, colour.WithAlpha(165), ui::Align::Left});
}

}  // namespace editor
