#include "model/shapes/envelope_shape.h"

#include <cmath>

float EnvCurveExponent(float curve) { return std::exp2(3 * curve); }

float EnvSegmentLevel(float startLevel, const EnvNode& end, float progress) {
  constexpr float kStraightBelow = 1e-4f;
  if (end.label == EnvStageLabel::S) return startLevel;
  if (std::abs(end.curve) >= kStraightBelow) progress = std::pow(progress, EnvCurveExponent(end.curve));
  return startLevel + (end.level - startLevel) * progress;
}
