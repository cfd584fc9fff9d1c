#include "engine/voice/glide.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kvnode {
namespace {

/// ln(100): the time constants that pass until 1 % is left.
constexpr float kTimeConstantsPerGlide = 4.605f;
constexpr float kArrivedOctaves = 1e-6f;

/// A curve bends the progress, which runs at the speed that makes the bent course take the same time.
struct GlideCurve {
  float speed;
  double (*remainingAt)(double progress);
};

constexpr GlideCurve kCurves[] = {
    {1.0f, [](double p) { return 1 - p; }},
    {0.5f, [](double p) { return (1 - p) * (1 - p); }},
    {1.5846f, [](double p) { return 1 - p * p; }},
    {1.0f / 3, [](double p) { return (1 - p) * (1 - p) * (1 - p); }},
};

}  // namespace

void Glide::Advance(float seconds, float glideMs, int curveChoice) {
  if (octaves_ == 0) return;
  if (!(glideMs >= kShortestMs)) return StartFrom(0);
  const GlideCurve& curve = kCurves[std::clamp<int>(curveChoice, 0, std::size(kCurves) - 1)];
  const double timeConstants = seconds * kTimeConstantsPerGlide / (glideMs * 0.001);
  progress_ -= (1 - progress_) * std::expm1(-timeConstants * curve.speed);
  octaves_ = start_ * static_cast<float>(curve.remainingAt(progress_));
  if (std::fabs(octaves_) < kArrivedOctaves) StartFrom(0);
}

}  // namespace kvnode
