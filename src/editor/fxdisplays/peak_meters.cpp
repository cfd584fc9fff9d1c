/*
 * Feeds the output's peaks into two meter channels at a steady pace and paints them as lanes or
 * upright bars. Tick updates the channels, reduces them to whole drawn steps with DrawnEnds, and
 * marks the widget only when these differ from shownEnds_. Whatever else changes the channels, a
 * click or a return to view, has to bring shownEnds_ up to date too. Both looks share the channels
 * and the clip light and differ only in geometry and painting.
 */
#include "editor/fxdisplays/peak_meters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/pacing/animation_pacing.h"

namespace editor {
namespace {

constexpr ui::Color kTrack = ui::Rgb(14, 15, 19), kTrackEdge = ui::Rgb(52, 55, 66),
                    kHold = ui::Argb(230, 250, 250, 255);
constexpr ui::Color kClipLit = ui::Rgb(240, 80, 70);

}  // namespace

PeakMeter::PeakMeter(EditorContext& context, const ui::Rect& bounds, Look look, PeakSource source)
    : Widget(context, bounds), look_(look), source_(std::move(source)) {
  SetTooltip(look == Look::Lanes
                 ? "Output peak meter (left / right) of the signal that goes to your DAW, on the same scale as the "
                   "MASTER card meter (marks: -24, -12, -6 and 0 dB). The red cap at the right end lights up when the "
                   "output went over 0 dBFS; click to clear it."
                 : "Output peak meter (left / right): the signal that goes to your DAW. Red at the top = it went over "
                   "0 dBFS; click to clear. The FX tab's MASTER card shows the full output meter.");
}

void PeakMeter::Tick() {
  if (!IsVisible()) return;
  // Rests only when both bars have fallen and the engine is inaudible; until then the fall goes
  // on.
  if (channels_[0].Silent() && channels_[1].Silent() && !Context().Live().EngineAudible()) {
    // The clock starts again with the sound, so that the first step after a rest is not a long one.
    clock_ = {};
    return;
  }
  // Skipped ticks lose no peak, as the source reports what has come since its previous call.
  if (!Context().Hooks().AnimTickDue(*this, kLiveDisplayPeriodMs)) return;
  constexpr int64_t kNsPerMs = 1000000;
  // The scene's clock counts milliseconds and is scaled to nanoseconds for the step.
  const float seconds = clock_.Step(Context().GetScene().NowMs() * kNsPerMs);
  const StereoPeak peak = source_ ? source_() : StereoPeak{};
  channels_[0].Update(peak.left, seconds);
  channels_[1].Update(peak.right, seconds);
  // A steady sound and the last of a fall move the bars by less than they draw.
  if (const Ends ends = DrawnEnds(); std::exchange(shownEnds_, ends) != ends) SetDirty();
}

// Slots 0 and 1 hold the left bar and its held peak, 2 and 3 the right ones, 4 the clip light.
// Whole numbers also keep an undrawn end comparable: a NaN differs from itself and would mark the
// meter on every tick.
PeakMeter::Ends PeakMeter::DrawnEnds() const {
  Ends ends{};
  for (int channel = 0; channel < 2; ++channel) {
    const MeterChannel& meter = channels_[static_cast<size_t>(channel)];
    if (look_ == Look::Lanes) {
      const auto [bar, hold] = MeterLaneEnds(LaneRect(channel), meter);
      ends[2 * channel] = bar, ends[2 * channel + 1] = hold;
      continue;
    }
    const auto [bar, hold] = BarEnds(channel).Steps();
    ends[2 * channel] = bar, ends[2 * channel + 1] = hold;
  }
  ends[4] = Clipped();
  return ends;
}

// What it showed when it went out of sight is long past: it starts again from what sounds now. A meter that comes
// back as it was drawn, at rest, shows what it would draw now.
void PeakMeter::OnVisibilityChanged(bool visible) {
  if (!visible) return;
  clock_.Restart();
  for (MeterChannel& channel : channels_) channel.Restart();
  // The restart may have changed the ends without any sound to drive a tick, so the comparison is
  // made here as well.
  if (const Ends ends = DrawnEnds(); std::exchange(shownEnds_, ends) != ends) SetDirty();
}

void PeakMeter::OnMouseDown(const ui::MouseEvent& /*event*/) {
  // A click anywhere on the meter clears both channels, since they share one light.
  for (MeterChannel& channel : channels_) channel.ClearClip();
  // Taken now, so that the next tick does not mark the cleared light again.
  shownEnds_ = DrawnEnds();
  SetDirty();
}

ui::Rect PeakMeter::LaneRect(int channel) const {
  const ui::Rect& b = Bounds();
  // Two lanes 6 high with a gap of 2 around the middle: in bounds from 0 to 20 the left one spans
  // 3 to 9 and the right one 11 to 17. The margins at the sides leave room for the letters and the
  // clip cap.
  const float middle = (b.top + b.bottom) / 2, offset = 8.0f * static_cast<float>(channel);
  return {b.left + 16, middle - 7 + offset, b.right - 14, middle - 1 + offset};
}

ui::Rect PeakMeter::BarRect(int channel) const {
  const ui::Rect& b = Bounds();
  // One unit stays free between the bars: a width of 9 gives two bars of 4. Each keeps at least 2,
  // so below a width of 4 they overlap.
  const float width = std::max((b.Width() - 1) / 2, 2.0f);
  return channel == 0 ? ui::Rect{b.left, b.top + 4, b.left + width, b.bottom}
                      : ui::Rect{b.right - width, b.top + 4, b.right, b.bottom};
}

MeterEnds PeakMeter::BarEnds(int channel) const {
  const MeterChannel& meter = channels_[static_cast<size_t>(channel)];
  // NAN stands for "not drawn", because every number could be a real position. DrawBars tests for
  // it before using either end.
  const auto at = [&](float db) { return db > kMeterSilentDb ? MeterDbToY(db, BarRect(channel)) : NAN; };
  return DrawnMeterEnds(at(meter.Bar()), at(meter.Hold()));
}

void PeakMeter::Draw(ui::Canvas& canvas) const { look_ == Look::Lanes ? DrawLanes(canvas) : DrawBars(canvas); }

void PeakMeter::DrawLanes(ui::Canvas& canvas) const {
  const ui::Rect body = Bounds().Inset(0.5f);
  canvas.FillRoundRect(body, 3, Skin(SkinRole::Panel, ui::Rgb(30, 28, 34)));
  canvas.StrokeRoundRect(body, 3, Skin(SkinRole::Frame, ui::Rgb(110, 105, 120)), 1.1f);
  const ui::Color text = Skin(SkinRole::Text, ui::Rgb(145, 138, 160));
  for (int channel = 0; channel < 2; ++channel) {
    const ui::Rect lane = LaneRect(channel);
    canvas.Text(channel == 0 ? "L" : "R", {Bounds().left + 3.5f, lane.top - 1, lane.left - 2, lane.bottom + 1},
                {.size = 7.5f, .color = text});
    DrawMeterLane(canvas, lane, channels_[static_cast<size_t>(channel)], Skin(SkinRole::Display, kTrack),
                  Skin(SkinRole::Frame, kTrackEdge));
  }
  const ui::Rect left = LaneRect(0), right = LaneRect(1);
  DrawMeterLaneTicks(canvas, left, right, Skin(SkinRole::Text, ui::Argb(150, 140, 146, 160)),
                     Skin(SkinRole::Text, ui::Argb(230, 220, 222, 232)));
  // Spans the height of both lanes, inside the 14 units that LaneRect leaves free at the right.
  canvas.FillRoundRect({Bounds().right - 11, left.top, Bounds().right - 5, right.bottom}, 1.5f,
                       Clipped() ? kClipLit : Skin(SkinRole::Button, ui::Rgb(44, 46, 54)));
}

void PeakMeter::DrawBars(ui::Canvas& canvas) const {
  const ui::Rect& b = Bounds();
  for (int channel = 0; channel < 2; ++channel) {
    const ui::Rect r = BarRect(channel);
    const float radius = std::min(r.Width() / 2, 2.0f);
    canvas.FillRoundRect(r, radius, kTrack);
    canvas.StrokeRoundRect(r, radius, kTrackEdge, 0.8f);
    // The same ends that DrawnEnds compares, so what is painted and what triggers a repaint cannot
    // drift apart.
    const auto [bar, hold] = BarEnds(channel);
    if (!std::isnan(bar))
      canvas.FillRoundRect({r.left + 0.5f, bar, r.right - 0.5f, r.bottom - 0.5f}, std::max(radius - 0.5f, 0.0f),
                           MeterLevelPaint({r.left, r.bottom}, {r.left, r.top}));
    if (!std::isnan(hold)) canvas.Line({r.left + 0.5f, hold}, {r.right - 0.5f, hold}, kHold, 1);
  }
  // Lies in the 4 units that BarRect leaves free at the top.
  canvas.FillRoundRect({b.left, b.top, b.right, b.top + 3}, 1, Clipped() ? kClipLit : ui::Rgb(30, 32, 38));
}

}  // namespace editor
