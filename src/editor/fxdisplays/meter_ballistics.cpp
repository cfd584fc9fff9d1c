#include "editor/fxdisplays/meter_ballistics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBarFallDbPerSecond = 24, kHoldFallDbPerSecond = 20, kHoldSeconds = 1.5f;
constexpr float kLongestStepSeconds = 0.25f;
constexpr float kMeterCurve = 1.6f;

}  // namespace

float MeterLinToDb(float gain) { return gain > 1e-6f ? 20 * std::log10(gain) : kMeterFloorDb; }

float MeterFill(float db) {
  return std::pow(std::clamp((db - kMeterSilentDb) / (kMeterTopDb - kMeterSilentDb), 0.0f, 1.0f), kMeterCurve);
}

float MeterDbToY(float db, const ui::Rect& meter) {
  return (meter.bottom - 1) - MeterFill(db) * (meter.bottom - meter.top - 2);
}

float MeterDbToX(float db, const ui::Rect& meter) {
  return (meter.left + 1) + MeterFill(db) * (meter.right - meter.left - 2);
}

ui::Paint MeterLevelPaint(ui::Point silentEnd, ui::Point top) {
  constexpr ui::Color kTeal = ui::Rgb(0, 200, 160), kAmber = ui::Rgb(235, 180, 70), kRed = ui::Rgb(240, 80, 70);
  return ui::Paint::Linear(silentEnd, top, {{0, kTeal}, {0.7f, kTeal}, {0.86f, kAmber}, {1, kRed}});
}

float DrawClock::Step(int64_t nowNs) {
  const float seconds = last_ ? static_cast<float>(nowNs - *last_) / 1e9f : 0;
  last_ = nowNs;
  return std::clamp(seconds, 0.0f, kLongestStepSeconds);
}

void MeterChannel::Update(float linearPeak, float seconds) {
  const float db = MeterLinToDb(std::isfinite(linearPeak) ? linearPeak : 0);
  bar_ = std::max(db, bar_ - kBarFallDbPerSecond * seconds);
  if (db >= hold_) {
    hold_ = db;
    heldFor_ = 0;
  } else if ((heldFor_ += seconds) > kHoldSeconds) {
    hold_ = std::max(hold_ - kHoldFallDbPerSecond * seconds, kMeterFloorDb);
  }
  if (linearPeak > 1) clipped_ = true;
}
