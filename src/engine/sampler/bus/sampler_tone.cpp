/*
 * Holds small bus stages that change the audio in place: a one-pole shelf, a gain that follows the
 * peak, a decaying noise burst and a soft limiter. The classes carry their filter or envelope
 * state from call to call, so that successive blocks join, while `SoftLimit` treats each sample
 * alone. `AutoLevel` and `MechanicalNoise` take their rate-dependent coefficients from `Prepare`.
 */
#include "engine/sampler/bus/sampler_tone.h"

#include <utility>

namespace kvnode {
namespace {

constexpr float kLimitKnee = 0.9f;
constexpr float kAutoLevelPeak = 0.6f, kAutoLevelMostGain = 4, kAutoLevelFloor = 1e-5f;
constexpr double kAutoLevelAttackSeconds = 4.08e-5, kAutoLevelReleaseSeconds = 0.026;
constexpr float kNoiseSeconds = 0.05f, kNoiseGain = 0.1f, kInaudibleNoise = 1e-4f;

float SoftLimitSample(float x) {
  if (Abs(x) <= kLimitKnee) return x;
  constexpr float kRoom = 1 - kLimitKnee;
  // The tanh has slope 1 at the knee, so the curve joins the straight part without a corner. An
  // input of 1 gives 0.9 + 0.1 * tanh(1), about 0.976.
  return CopySign(kLimitKnee + kRoom * std::tanh((Abs(x) - kLimitKnee) / kRoom), x);
}

}  // namespace

void ToneShelf::Process(float coefficient, float lows, float highs, StereoSpan audio) {
  const bool wasOpen = std::exchange(open_, lows != 0 || highs != 0);
  if (!open_) return;
  for (int side = 0; side < 2; ++side) {
    float* samples = audio.Channel(side);
    // The low-pass stood still while the shelf was closed, so it restarts at the current sample;
    // its old state would cause a jump.
    if (!wasOpen) lowPass_[side].state = samples[0];
    for (int i = 0; i < audio.frames; ++i) {
      const float low = lowPass_[side].LowPass(samples[i], coefficient);
      samples[i] += lows * low + highs * (samples[i] - low);
    }
  }
}

void AutoLevel::Prepare(double sampleRate) {
  attack_ = OnePoleCoefficient(kAutoLevelAttackSeconds, sampleRate);
  release_ = OnePoleCoefficient(kAutoLevelReleaseSeconds, sampleRate);
}

void AutoLevel::Process(StereoSpan audio) {
  for (int i = 0; i < audio.frames; ++i) {
    const float peak = Max(Abs(audio.left[i]), Abs(audio.right[i]));
    // An envelope of 0.3 gives gain 2; 0.1 would give 6 and is held at 4. Near silence the gain is
    // 1, which also avoids dividing by 0.
    float gain = envelope_ > kAutoLevelFloor ? Min(kAutoLevelPeak / envelope_, kAutoLevelMostGain) : 1;
    // Catches a peak the envelope has not followed yet: at envelope 0.3 a peak of 0.5 would reach
    // 1, so the gain drops to 1.2.
    if (gain * peak > kAutoLevelPeak) gain = kAutoLevelPeak / peak;
    audio.left[i] *= gain;
    audio.right[i] *= gain;
    envelope_ += (peak - envelope_) * (peak > envelope_ ? attack_ : release_);
  }
}

void MechanicalNoise::Prepare(double sampleRate) {
  coefficient_ = OnePoleCoefficientForHz(kMuffledHz, sampleRate);
  decay_ = std::exp(-kSixtyDbDecay / static_cast<float>(sampleRate * kNoiseSeconds));
}

void MechanicalNoise::Reset() {
  level_ = 0;
  // The fixed seed makes the noise the same after every reset.
  random_ = {0x9E3779B9};
  lowPass_ = {};
}

void MechanicalNoise::AddTo(StereoSpan audio) {
  // Stops once the level has decayed to the threshold, so an idle stage does no work per sample.
  for (int i = 0; i < audio.frames && level_ > kInaudibleNoise; ++i) {
    // One-sided noise: its offset, decaying with it, is the thud.
    for (int side = 0; side < 2; ++side)
      audio.Channel(side)[i] += lowPass_[side].LowPass(random_.NextUnit() - 1, coefficient_) * level_ * kNoiseGain;
    level_ *= decay_;
  }
}

void SoftLimit(StereoSpan audio) {
  // A peak within the knee (and no NaN, which orders above all) passes every sample as it is.
  if (audio.Peak() <= kLimitKnee) return;
  for (int side = 0; side < 2; ++side)
    for (float& sample : std::span(audio.Channel(side), audio.frames)) sample = SoftLimitSample(sample);
}

}  // namespace kvnode
