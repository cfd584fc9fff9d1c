#include "engine/voice/noise/noise_colours.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dsp/scalar.h"
#include "dsp/xorshift.h"

namespace kvnode {
namespace {

/// Row 0 and the rows held for 2 to 128 samples, the slowest of which reaches down to about 200 Hz.
constexpr int kPinkRowsAtDesignRate = 8;
/// The pink gain was set for seven rows; it falls as the square root of their count, so that more rows at a higher
/// rate keep the level.
constexpr float kPinkRowsOfGain = 7;
constexpr double kWaterHz = 1250, kLeavesHz = 1750;

}  // namespace

void NoiseColours::Prepare(double sampleRate, std::uint32_t groupSeed) {
  const double rateRatio = sampleRate / kNoiseDesignRate;
  groupSeed_ = groupSeed;
  whiteGain_ = static_cast<float>(std::sqrt(rateRatio));
  differenceGain_ = static_cast<float>(rateRatio);
  brownDecay_ = NoiseDecayAt(0.99, sampleRate);
  brownGain_ = 0.1f * std::sqrt((1 - brownDecay_ * brownDecay_) / 0.0199f);

  // One more row for each doubling of the rate keeps the lowest one at the same frequency.
  pinkRowCount_ = kPinkRowsAtDesignRate;
  for (double ratio = rateRatio; ratio > 1.5 && pinkRowCount_ < kMaxPinkRows; ratio /= 2) ++pinkRowCount_;
  pinkGain_ = 0.18f * std::sqrt(kPinkRowsOfGain / static_cast<float>(pinkRowCount_));

  waterTuning_ = ResonatorCoefficient(static_cast<float>(kWaterHz / sampleRate));
  leavesTuning_ = ResonatorCoefficient(static_cast<float>(kLeavesHz / sampleRate));
  oceanLowPass_ = 1 - NoiseDecayAt(0.9, sampleRate);
  rustleLowPass_ = 1 - NoiseDecayAt(0.95, sampleRate);
  crackleDecay_ = NoiseDecayAt(0.82, sampleRate);
  leafDecay_ = NoiseDecayAt(0.9985, sampleRate);
  crackleChance_ = std::max(1, static_cast<int>(std::lround(26 / rateRatio)));
  weather_.Prepare(sampleRate);
  Reset();
}

void NoiseColours::Reset() {
  constexpr std::uint32_t kMask = 0xC0FFEE42;
  std::array<std::uint32_t, kLanes> seeds;
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) {
    const std::uint32_t seed = (groupSeed_ * 0x9E3779B9) ^ (0x85EBCA6B - lane * 0x7A143595) ^ kMask;
    seeds[lane] = seed != 0 ? seed : lane + kMask;
  }
  state_ = {.seeds = Int8::Load(seeds.data())};
  weather_.Reset();
}

template <Float8 (NoiseColours::*kNext)()>
void NoiseColours::RenderWith(NoiseType type, float gain, Float8* out, int frames) {
  const bool hasWeather = type >= NoiseType::Wind;
  for (int frame = 0; frame < frames; ++frame) {
    if (hasWeather) weather_.Advance(type);
    out[frame] = (this->*kNext)() * gain;
  }
}

void NoiseColours::Render(NoiseType type, Float8* out, int frames) {
  using Self = NoiseColours;
  // The gains make the types about equally loud.
  static constexpr struct {
    void (Self::*render)(NoiseType, float, Float8*, int);
    float gain;
  } kTypes[] = {
      {&Self::RenderWith<&Self::White>, 1.0f},     {&Self::RenderWith<&Self::NextPinkNoise>, 1.9454f},
      {&Self::RenderWith<&Self::Brown>, 1.0304f},  {&Self::RenderWith<&Self::Blue>, 2.9058f},
      {&Self::RenderWith<&Self::Violet>, 1.0375f}, {&Self::RenderWith<&Self::Wind>, 0.8194f},
      {&Self::RenderWith<&Self::Ocean>, 0.4618f},  {&Self::RenderWith<&Self::Water>, 0.8923f},
      {&Self::RenderWith<&Self::Rustle>, 1.0233f}, {&Self::RenderWith<&Self::Crackle>, 0.8933f},
      {&Self::RenderWith<&Self::Leaves>, 0.868f},
  };
  const auto& entry = kTypes[static_cast<int>(type)];
  (this->*entry.render)(type, entry.gain, out, frames);
}

Float8 NoiseColours::Uniform() {
  state_.seeds = XorshiftStep(state_.seeds);
  return ToFloat(state_.seeds & 0xFFFFFF) * 0x1p-23f - 1.0f;
}

Float8 NoiseColours::Browned(Float8 uniform) {
  return state_.brown = state_.brown * brownDecay_ + uniform * brownGain_;
}

/// The band-pass output of a state-variable filter.
Float8 NoiseColours::Resonate(Float8 input, float coefficient, float damping) {
  state_.resonatorPosition += coefficient * state_.resonatorSpeed;
  return state_.resonatorSpeed += coefficient * (input - state_.resonatorPosition - damping * state_.resonatorSpeed);
}

Float8 NoiseColours::White() { return Uniform() * whiteGain_; }

/// Voss and McCartney's method: row 0 takes each white value, and row n a new random value every 2^n samples (the
/// last row also takes those of the rows that there is no room for).
Float8 NoiseColours::NextPinkNoise() {
  const auto renew = [&](int row, Float8 value) {
    state_.pinkSum += value - state_.pinkRows[row];
    state_.pinkRows[row] = value;
  };
  renew(0, White());
  if (++state_.pinkCounter != 0)
    renew(std::min(1 + std::countr_zero(state_.pinkCounter), pinkRowCount_ - 1), Uniform());
  return state_.pinkSum * pinkGain_;
}

Float8 NoiseColours::Brown() { return Browned(Uniform()); }

Float8 NoiseColours::Blue() {
  const Float8 last = state_.lastPink;
  state_.lastPink = NextPinkNoise();
  return (state_.lastPink - last) * (0.9f * differenceGain_);
}

Float8 NoiseColours::Violet() {
  const Float8 last = state_.lastWhite;
  state_.lastWhite = White();
  return (state_.lastWhite - last) * (0.7071068f * differenceGain_);
}

Float8 NoiseColours::Wind() { return weather_.Gust() * Resonate(2.0f * Brown(), weather_.WindCoefficient(), 0.35f); }

Float8 NoiseColours::Ocean() {
  const Float8 uniform = Uniform();
  state_.lowPass = Lerp(state_.lowPass, uniform * whiteGain_, oceanLowPass_);
  return weather_.Swell() * (2.5f * Browned(uniform) + state_.lowPass);
}

Float8 NoiseColours::Water() {
  return weather_.Drop() + 1.6f * weather_.Wobble(0.4f) * Resonate(White(), waterTuning_, 0.5f);
}

Float8 NoiseColours::Rustle() {
  const Float8 white = White();
  state_.lowPass = Lerp(state_.lowPass, white, rustleLowPass_);
  return 1.6f * weather_.Wobble(0.45f) * (white - state_.lowPass);
}

Float8 NoiseColours::Crackle() {
  const Float8 grit = 0.4f * Uniform() + 0.6f;
  const Mask8 pops = (state_.seeds & 0xFFFF) < crackleChance_;
  state_.crackle = Select(pops, ToFloat(state_.seeds >> 16) * 0x1p-15f - 1.0f, state_.crackle * crackleDecay_);
  return 2.5f * grit * state_.crackle;
}

Float8 NoiseColours::Leaves() {
  const Float8 rustle = Resonate(White(), leavesTuning_, 0.7f);
  if (weather_.HasEvent()) state_.leafLevel = ToFloat((state_.seeds >> 9) & 0xFFFF) * (0.45f / 0xFFFF) + 0.55f;
  state_.leafLevel *= leafDecay_;
  return 2.2f * state_.leafLevel * rustle;
}

}  // namespace kvnode
