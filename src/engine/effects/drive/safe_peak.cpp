/*
 * Limits peaks with a curve that is straight up to a knee and bends above it, averaged over the
 * step from the previous input. SafePeak runs this over both channels and carries each one's last
 * input from block to block.
 */
#include "engine/effects/drive/safe_peak.h"

#include <utility>

#include "dsp/fast_math.h"
#include "engine/effects/drive/mean_curves.h"

namespace kvnode {
namespace {

constexpr float kKnee = 0.7f, kHeadroom = 0.265f;
constexpr float kShortestStep = 1e-5f;

float Ceiling(float x) {
  return Abs(x) <= kKnee ? x : CopySign(kKnee + kHeadroom * SoftClipCubic((Abs(x) - kKnee) / kHeadroom), x);
}

/// The antiderivative of a straight line that goes on as a tanh above the knee.
double CeilingArea(double x) {
  const double knee = kKnee, headroom = kHeadroom, excess = std::fabs(x) - knee;
  if (excess <= 0) return x * x / 2;
  return knee * knee / 2 + knee * excess + headroom * headroom * LogCosh(excess / headroom);
}

}  // namespace

float SafePeakSample(float x, float previous) {
  // Returns the sample itself and not the mean of the step, which would soften the treble of quiet
  // sound.
  if (Abs(x) <= kKnee && Abs(previous) <= kKnee) return x;
  if (Abs(x - previous) < kShortestStep) return Ceiling(0.5f * (x + previous));
  return static_cast<float>((CeilingArea(x) - CeilingArea(previous)) / (double{x} - previous));
}

void SafePeak::Process(bool on, StereoSpan audio) {
  for (int channel = 0; channel < 2; ++channel) {
    float* samples = audio.Channel(channel);
    // Remembering the last input lets the first step after switching on start from the real
    // signal. It needs at least one frame.
    if (!on) previous_[channel] = samples[audio.frames - 1];
    for (int i = 0; on && i < audio.frames; ++i) {
      const float x = samples[i];
      // The stored value must be the input and not the limited output, since the next step starts
      // from it.
      samples[i] = SafePeakSample(x, std::exchange(previous_[channel], x));
    }
  }
}

}  // namespace kvnode
