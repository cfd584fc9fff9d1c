#include "engine/modulation/chaos_source.h"

#include <algorithm>

namespace kvnode {
namespace {

constexpr double kStepsPerSecond = 3000;
constexpr float kTimeStep = 0.005f;
constexpr float kSigma = 10, kRho = 28, kBeta = 8.0f / 3;
/// About the farthest that x swings on the attractor.
constexpr float kFullScale = 22;

}  // namespace

void ChaosSource::Prepare(double sampleRate) {
  stepsPerSample_ = kStepsPerSecond / (sampleRate > 0 ? sampleRate : 48000);
}

// Every step that falls due is taken, with no cap: the engine moves the source a control chunk at a time, at most a
// 750th of a second (16 samples where that is longer), which asks for up to 4 steps, and up to 48 at 1 kHz, the lowest
// rate that a host may set.
float ChaosSource::Advance(int samples) {
  for (stepsDue_ += stepsPerSample_ * samples; stepsDue_ >= 1; stepsDue_ -= 1) {
    const float x = x_, y = y_, z = z_;
    x_ += kSigma * (y - x) * kTimeStep;
    y_ += (x * (kRho - z) - y) * kTimeStep;
    z_ += (x * y - kBeta * z) * kTimeStep;
  }
  return std::clamp(x_ / kFullScale, -1.0f, 1.0f);
}

}  // namespace kvnode
