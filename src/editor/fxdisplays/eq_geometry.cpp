/*
 * Converts between the equalizer's frequency and gain values and pixels, finds the handle under a
 * point, and works out which bands stay on during a solo. An EqPlot built from the bounds fixes
 * the scale that placement and hit testing share. Only EqSolo keeps state between calls, and its
 * caller must apply the on-states it returns.
 */
#include "editor/fxdisplays/eq_geometry.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace {

constexpr float kHitRadius = 14;
constexpr float kMargin = 8, kSelectedMargin = 12;

}  // namespace

bool IsEqGainType(kvnode::EqBandType type) {
  using enum kvnode::EqBandType;
  return type == Peak || type == LowShelf || type == HighShelf || type == Tilt;
}

EqPlot::EqPlot(const ui::Rect& bounds)
    : inner(bounds.Inset(1, 1)),
      area{inner.left + 28, inner.top + 4, inner.right - 4, inner.bottom - 14},
      midY((area.top + area.bottom) / 2) {}

float EqPlot::X(double hz) const {
  // The floor keeps the logarithm finite at 0 Hz. The share itself isn't clamped, so frequencies
  // outside the range land outside the area; about 632 Hz gives 0.5, the middle.
  const double share = std::log10(std::max(hz, 1e-3) / kLowestHz) / std::log10(kHighestHz / kLowestHz);
  return area.left + static_cast<float>(share) * area.Width();
}

float EqPlot::Y(double db) const {
  return midY - static_cast<float>(std::clamp(db / kRangeDb, -1.0, 1.0)) * area.Height() / 2;
}

double EqPlot::HzAt(float x) const {
  // The minimum width of 1 avoids dividing by zero when the plot has collapsed.
  const double t = std::clamp((x - area.left) / std::max(area.Width(), 1.0f), 0.0f, 1.0f);
  return kLowestHz * std::pow(kHighestHz / kLowestHz, t);
}

double EqPlot::DbAt(float y) const {
  return std::clamp((midY - y) / std::max(area.Height() / 2, 1.0f), -1.0f, 1.0f) * kRangeDb;
}

float EqFrequencyLabelCentre(const EqPlot& plot, double hz, float textWidth) {
  constexpr float kGap = 2;  // between the text and the frame
  return std::min(plot.X(hz), plot.inner.right - kGap - textWidth / 2);
}

ui::Point EqHandle(const EqPlot& plot, const kvnode::EqBandSettings& band, bool selected) {
  const float margin = selected ? kSelectedMargin : kMargin;
  // Types without gain ignore their stored gainDb, which may be nonzero.
  const double gain = IsEqGainType(band.type) ? band.gainDb : 0;
  return {std::clamp(plot.X(band.frequencyHz), plot.inner.left + margin, plot.inner.right - margin),
          std::clamp(plot.Y(gain), plot.inner.top + margin, plot.inner.bottom - margin)};
}

std::optional<int> EqBandAt(const EqPlot& plot, const EqBands& bands, ui::Point point, int draggedBand) {
  std::optional<int> nearest;
  float nearestDistance = kHitRadius;
  for (int band = 0; band < kEqBands; ++band) {
    if (!bands[band].on) continue;
    const ui::Point handle = EqHandle(plot, bands[band], band == draggedBand);
    const float distance = std::hypot(handle.x - point.x, handle.y - point.y);
    // Strict comparison: a handle exactly 14 px away is missed.
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = band;
    }
  }
  return nearest;
}

std::array<bool, kEqBands> EqSolo::Toggle(int band, const std::array<bool, kEqBands>& now) {
  if (band == band_) {
    band_ = -1;
    // Soloing 2, then 5, then 5 again returns the states from before 2.
    return saved_;
  }
  // Only the states from before any solo are worth keeping: those of a solo are the solo's own.
  if (band_ < 0) saved_ = now;
  band_ = band;
  std::array<bool, kEqBands> solo{};
  solo[band] = true;
  return solo;
}

}  // namespace editor
