/*
 * Bends samples beyond a level back with `tanh` and leaves blocks whose peak is within it
 * untouched.
 */
#include "plugin/audio/output_limits.h"

#include <cmath>

namespace {

constexpr float kAbsurdLevel = 1e15f;
constexpr float kSafeLevel = 6;

/// Replaces the samples that are not within ±`level`, NaN among them.
template <class Limit>
void LimitBeyond(float level, kvnode::StereoSpan audio, Limit limit) {
  if (audio.Peak() <= level) return;
  for (float* samples : {audio.left, audio.right}) {
    // The test is negated because NaN fails every comparison and would otherwise slip through.
    for (int i = 0; i < audio.frames; ++i)
      if (!(std::fabs(samples[i]) <= level)) samples[i] = limit(samples[i]);
  }
}

}  // namespace

void SoftClip(kvnode::StereoSpan audio) {
  LimitBeyond(1, audio, [](float sample) {
    const float size = std::fabs(sample);
    // The curve meets the straight part at 1 with the same slope; 3 becomes 1 + tanh(2), about
    // 1.96.
    return size <= kAbsurdLevel ? std::copysign(1 + std::tanh(size - 1), sample) : 0.0f;
  });
}

void SafetyLimit(kvnode::StereoSpan audio) {
  LimitBeyond(kSafeLevel, audio,
              [](float sample) { return std::isfinite(sample) ? kSafeLevel * std::tanh(sample / kSafeLevel) : 0.0f; });
}
