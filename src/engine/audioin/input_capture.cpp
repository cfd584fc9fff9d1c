/*
 * Cleans the host's samples, then watches the mean power of both channels and crossfades a dead
 * one to a copy of the live one. Power is measured before the copy is written, so the verdict
 * rests on the input itself.
 */
#include "engine/audioin/input_capture.h"

#include "dsp/smoothed.h"

namespace kvnode {
namespace {

/// 80 dB above full scale: no signal, but its squares and their sums stay finite.
constexpr float kLargestInput = 1e4f;
constexpr double kPowerSeconds = 0.3, kBlendSeconds = 0.01;

// Mean squares. A channel comes back at a higher level than it was given up at.
constexpr double kLivePower = 1e-10, kDeadPower = 1e-8, kDeadRatio = 1e-6;
constexpr double kRevivedPower = 1e-7, kRevivedRatio = 1e-4;

}  // namespace

void CopyHostInput(const float* left, const float* right, StereoSpan target) {
  // Non-finite values go first, since a NaN has no place in the clamp's comparisons.
  const auto tame = [](float x) { return Clamp(FiniteOrZero(x), -kLargestInput, kLargestInput); };
  std::transform(left, left + target.frames, target.left, tame);
  std::transform(right, right + target.frames, target.right, tame);
}

void InputMonoFallback::Prepare(double sampleRate) {
  *this = {};
  sampleRate_ = sampleRate;
}

void InputMonoFallback::Process(StereoSpan input) {
  FollowPower(input);
  DecideOnFallback();
  if (!fallingBack_ && blend_ == 0) return;
  const auto step = static_cast<float>(1 / (sampleRate_ * kBlendSeconds));
  float* dead = input.Channel(deadChannel_);
  const float* live = input.Channel(1 - deadChannel_);
  for (int i = 0; i < input.frames; ++i) {
    blend_ = MoveTowards(blend_, fallingBack_ ? 1.0f : 0.0f, step);
    dead[i] = blend_ >= 1 ? live[i] : Lerp(dead[i], live[i], blend_);
  }
}

void InputMonoFallback::FollowPower(StereoSpan input) {
  // The share follows the block length, so the averaging time does not depend on it: 64 frames at
  // 48 kHz give about 0.0044, an empty block 0.
  const double share = -std::expm1(-input.frames / (sampleRate_ * kPowerSeconds));
  for (int channel : {0, 1}) {
    const float* samples = input.Channel(channel);
    double sum = 0;
    for (int i = 0; i < input.frames; ++i) sum += double{samples[i]} * samples[i];
    power_[channel] = Lerp(power_[channel], sum / std::max(input.frames, 1), share);
  }
}

void InputMonoFallback::DecideOnFallback() {
  if (fallingBack_) {
    const double dead = power_[deadChannel_];
    // At a live power of 0.01 a channel is given up below 1e-8 and returns only above 1e-7, so
    // noise near one limit cannot toggle it.
    fallingBack_ = dead <= kRevivedPower && dead <= power_[1 - deadChannel_] * kRevivedRatio;
    return;
  }
  for (int channel : {0, 1}) {
    const double own = power_[channel], other = power_[1 - channel];
    // With both channels silent neither qualifies, and the ratio rules out both at once.
    if (other > kLivePower && own < kDeadPower && own < other * kDeadRatio) {
      fallingBack_ = true;
      deadChannel_ = channel;
    }
  }
}

}  // namespace kvnode
