/*
 * Converts gains to decibels, decibels to places along a curved scale, and moves bars and held
 * peaks over time. A caller takes the seconds from DrawClock and passes them to
 * MeterChannel::Update(); the lane functions then turn the channel's levels into rounded ends.
 * Drawing and change detection share those ends, so they agree on what is visible.
 */
#include "editor/fxdisplays/meter_ballistics.h"

#include <algorithm>
#include <cmath>

#include "ui/canvas.h"

namespace {

constexpr float kBarFallDbPerSecond = 24, kHoldFallDbPerSecond = 20, kHoldSeconds = 1.5f;
constexpr float kLongestStepSeconds = 0.25f;
constexpr float kMeterCurve = 1.6f;
// The held peak's line, in units, and the steps of a bar's end beneath it.
constexpr float kHoldLineWidth = 1, kMeterSteps = 16, kStepsUnderTheLine = 2;

}  // namespace

float MeterLinToDb(float gain) { return gain > 1e-6f ? 20 * std::log10(gain) : kMeterFloorDb; }

// Clamping comes before the power, as a negative base would give NaN. The curve gives loud levels
// more room: -24 dB fills 0.27 of the meter and 0 dB 0.83.
float MeterFill(float db) {
  return std::pow(std::clamp((db - kMeterSilentDb) / (kMeterTopDb - kMeterSilentDb), 0.0f, 1.0f), kMeterCurve);
}

float MeterDbToY(float db, const ui::Rect& meter) {
  return (meter.bottom - 1) - MeterFill(db) * (meter.bottom - meter.top - 2);
}

float MeterDbToX(float db, const ui::Rect& meter) {
  return (meter.left + 1) + MeterFill(db) * (meter.right - meter.left - 2);
}

// With the hold at 100.3, a bar at 100.2 is under its line and rounds to 100.0; away from the line
// it would be 100.1875. NaN fails the distance test and stays NaN through the rounding.
MeterEnds DrawnMeterEnds(float bar, float hold) {
  const auto on = [](float at, float steps) { return std::round(at * steps) / steps; };
  const float held = on(hold, kMeterSteps);
  return {on(bar, std::abs(bar - hold) < kHoldLineWidth ? kStepsUnderTheLine : kMeterSteps), held};
}

std::array<int, 2> MeterEnds::Steps() const {
  const auto steps = [](float at) { return std::isnan(at) ? -1 : static_cast<int>(std::lround(at * kMeterSteps)); };
  return {steps(bar), steps(hold)};
}

// Over a full meter, amber begins to blend in at about -4.8 dB and is reached near +1.1 dB.
ui::Paint MeterLevelPaint(ui::Point silentEnd, ui::Point top) {
  constexpr ui::Color kTeal = ui::Rgb(0, 200, 160), kAmber = ui::Rgb(235, 180, 70), kRed = ui::Rgb(240, 80, 70);
  return ui::Paint::Linear(silentEnd, top, {{0, kTeal}, {0.7f, kTeal}, {0.86f, kAmber}, {1, kRed}});
}

// Time beyond the limit is dropped, not caught up, so one step lowers a bar by at most 6 dB. A
// clock that runs backwards gives 0.
float DrawClock::Step(int64_t nowNs) {
  const float seconds = last_ ? static_cast<float>(nowNs - *last_) / 1e9f : 0;
  last_ = nowNs;
  return std::clamp(seconds, 0.0f, kLongestStepSeconds);
}

void MeterChannel::Update(float linearPeak, float seconds) {
  const float db = MeterLinToDb(std::isfinite(linearPeak) ? linearPeak : 0);
  bar_ = std::max(db, bar_ - kBarFallDbPerSecond * seconds);
  // A peak equal to the held one renews the hold too.
  if (db >= hold_) {
    hold_ = db;
    heldFor_ = 0;
  } else if ((heldFor_ += seconds) > kHoldSeconds) {
    hold_ = std::max(hold_ - kHoldFallDbPerSecond * seconds, kMeterFloorDb);
  }
  // Tests the raw peak, so an infinite one lights the clip although the bar treats it as silence;
  // exactly 1 does not.
  if (linearPeak > 1) clipped_ = true;
}

namespace {

MeterEnds LaneEnds(const ui::Rect& lane, const MeterChannel& meter) {
  const auto at = [&](float db) { return db > kMeterSilentDb ? MeterDbToX(db, lane) : NAN; };
  return DrawnMeterEnds(at(meter.Bar()), at(meter.Hold()));
}

}  // namespace

void DrawMeterLane(ui::Canvas& canvas, const ui::Rect& lane, const MeterChannel& meter, ui::Color track,
                   ui::Color edge) {
  canvas.FillRoundRect(lane, 2, track);
  canvas.StrokeRoundRect(lane, 2, edge, 0.8f);
  const MeterEnds ends = LaneEnds(lane, meter);
  if (!std::isnan(ends.bar)) {
    const float middle = (lane.top + lane.bottom) / 2;
    canvas.FillRoundRect({lane.left + 0.5f, lane.top + 0.5f, ends.bar, lane.bottom - 0.5f}, 1.5f,
                         MeterLevelPaint({lane.left, middle}, {lane.right, middle}));
  }
  if (!std::isnan(ends.hold))
    canvas.Line({ends.hold, lane.top + 0.5f}, {ends.hold, lane.bottom - 0.5f}, ui::Argb(230, 250, 250, 255),
                kHoldLineWidth);
}

std::array<int, 2> MeterLaneEnds(const ui::Rect& lane, const MeterChannel& meter) {
  return LaneEnds(lane, meter).Steps();
}

// The places come from the left lane alone, so both lanes must share their horizontal extent.
void DrawMeterLaneTicks(ui::Canvas& canvas, const ui::Rect& left, const ui::Rect& right, ui::Color tick,
                        ui::Color zeroTick) {
  for (const float db : {-24.0f, -12.0f, -6.0f, 0.0f}) {
    const float x = MeterDbToX(db, left);
    canvas.Line({x, left.bottom}, {x, right.top}, db == 0 ? zeroTick : tick, 1);
  }
}
