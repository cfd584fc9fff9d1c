/*
 * Keeps the part of a sample in view as a zoom and a left edge, and moves it so that a chosen
 * point stays put. Zooming works out the new left edge first and calls Clamp last, so at the
 * sample's ends the fixed point may give way. NearestZeroCrossing is separate and shares no state
 * with the view.
 */
#include "editor/sampler/sample_zoom.h"

#include <algorithm>
#include <cstdlib>

namespace editor {

void SampleZoom::Clamp() {
  zoom = std::clamp(zoom, 1.0, kMostZoom);
  scroll = std::clamp(scroll, 0.0, std::max(0.0, 1 - 1 / zoom));
}

void SampleZoom::ZoomBy(double factor) {
  if (factor <= 0) {
    zoom = 1, scroll = 0;
    return;
  }
  const double before = zoom;
  zoom = std::clamp(zoom * factor, 1.0, kMostZoom);
  // Holds scroll + 0.5 / zoom, the middle, constant: from 1 to 2 the scroll grows by 0.25, showing
  // 0.25 to 0.75.
  scroll += 0.5 / before - 0.5 / zoom;
  Clamp();
}

void SampleZoom::Wheel(double notches, double at) {
  if (notches == 0) return;
  const double p = std::clamp(at, 0.0, 1.0), before = zoom;
  zoom = std::clamp(zoom * (notches > 0 ? kWheelStep : 1 / kWheelStep), 1.0, kMostZoom);
  scroll += p / before - p / zoom;
  Clamp();
}

void SampleZoom::ScrollTo(double at) {
  scroll = std::clamp(at, 0.0, 1.0) - 0.5 / zoom;
  Clamp();
}

double SampleZoom::SampleAt(double viewFraction) const {
  return std::clamp(std::clamp(viewFraction, 0.0, 1.0) / zoom + scroll, 0.0, 1.0);
}

std::pair<std::int64_t, std::int64_t> SampleZoom::Frames(std::int64_t frames) const {
  const auto first = std::clamp<std::int64_t>(static_cast<std::int64_t>(scroll * frames), 0, frames);
  // At least one frame, even where frames / zoom rounds down to 0, but none past the end.
  const std::int64_t last =
      std::min(first + std::max<std::int64_t>(1, static_cast<std::int64_t>(frames / zoom)), frames);
  return {first, last};
}

std::int64_t NearestZeroCrossing(std::span<const float> samples, std::int64_t at) {
  constexpr std::int64_t kReach = 64;
  const auto frames = std::ssize(samples);
  if (frames <= 2) return at;
  const std::int64_t l = std::clamp<std::int64_t>(at, 1, frames - 2);
  std::int64_t best = -1;
  for (std::int64_t i = std::max<std::int64_t>(1, l - kReach); i < std::min(l + kReach, frames - 1); ++i) {
    const float before = samples[i - 1], now = samples[i];
    const bool crosses = (before <= 0 && now > 0) || (before >= 0 && now < 0);
    // The strict comparison keeps the earlier of two equally near crossings.
    if (crosses && (best < 0 || std::abs(i - l) < std::abs(best - l))) best = i;
  }
  return best < 0 ? at : best;
}

}  // namespace editor
