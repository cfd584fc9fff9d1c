#include "model/wavetable/oscillator_preview.h"

#include <array>
#include <cmath>
#include <vector>

#include "dsp/fast_math.h"
#include "dsp/phase_warp.h"
#include "dsp/xorshift.h"
#include "model/params/param_families.h"
#include "model/params/param_values.h"
#include "model/wavetable/mip_levels.h"

namespace {

using kvnode::kPi;

constexpr float kSmallestAmount = 1e-4f;
constexpr float kGoldenRatio = 1.618034f;
/// The filters of the morph preview take the cycle for audio at this rate.
constexpr float kPreviewRate = 48000, kHighestCutoffHz = 23520;
/// Passes that bring a filter's state round to where the cycle starts.
constexpr int kSettlingPasses = 3;

void ApplyWarps(const ParamValues& values, int oscillator, std::span<float> cycle) {
  const std::array types = {kOscIds.warp1Type, kOscIds.warp2Type, kOscIds.warp3Type};
  const std::array amounts = {kOscIds.warp1Amount, kOscIds.warp2Amount, kOscIds.warp3Amount};
  kvnode::WarpChain chain;
  for (int stage = 0; stage < kvnode::WarpChain::kStages; ++stage) {
    chain.SetStage(stage, kvnode::WarpTypeFromInt(values.GetInt(types[stage][oscillator])),
                   values.GetFloat(amounts[stage][oscillator]));
  }
  if (!chain.AnyStageActive()) return;

  const std::vector<float> plain(cycle.begin(), cycle.end());
  const size_t size = plain.size();
  for (size_t i = 0; i < size; ++i) {
    const float phase = static_cast<float>(i) / static_cast<float>(size);
    const float place = chain.Apply(phase) * static_cast<float>(size - 1);
    const auto index = static_cast<size_t>(place);
    cycle[i] = std::lerp(plain[index], plain[(index + 1) % size], kvnode::Fraction(place)) * chain.WindowGain(phase);
  }
}

/// A likeness of one spectral morph, sample by sample.
class MorphSketch {
 public:
  /// The first choices of the "Spec Morph" parameters; the later ones have no likeness.
  enum class Kind { Off, HarmStretch, Inharmonic, Smear, Randomize, FibShift, PhiScale, LowPass, HighPass, Disperse };

  MorphSketch(Kind kind, float amount, int oscillator)
      : kind_(kind), amount_(amount), noise_{static_cast<std::uint32_t>(7919 * oscillator + 47701)} {}

  bool IsFilter() const { return kind_ == Kind::LowPass || kind_ == Kind::HighPass || kind_ == Kind::Disperse; }

  float Process(float x) {
    switch (kind_) {
      case Kind::HarmStretch: return Blend(x, SignedPower(x, 1 - 0.55f * amount_));
      case Kind::Inharmonic:
        state_ = std::sin(1.7f * amount_ * state_ + kPi * x);
        return Blend(x, std::sin(x + 0.9f * amount_ * kPi * state_));
      case Kind::Smear: return Blend(x, state_ = std::lerp(x, state_, 0.6f * amount_ + 0.02f));
      case Kind::Randomize: return Blend(x, x + 0.4f * amount_ * NextNoise() * std::abs(x));
      case Kind::FibShift: return Blend(x, SignedPower(x, amount_ + kGoldenRatio - 1));
      case Kind::PhiScale: return Blend(x, x + 0.7f * amount_ * std::sin(kPi * amount_ * kGoldenRatio * x));
      case Kind::LowPass: return LowPass(x, 22000 * std::pow(30.0f / 22000, amount_));
      case Kind::HighPass: return x - LowPass(x, 10 * std::pow(900.0f, amount_));
      case Kind::Disperse: return std::lerp(x, Disperse(x), std::min(2 * amount_, 1.0f));
      default: return x;
    }
  }

 private:
  struct AllPass {
    float input = 0, output = 0;
  };

  static float SignedPower(float x, float exponent) {
    return std::copysign(std::pow(std::abs(x) + 1e-6f, exponent), x);
  }
  float Blend(float x, float y) const { return std::lerp(x, y, amount_); }
  float NextNoise() { return static_cast<float>(noise_.Next() & 0xFFFFFF) * 0x1p-23f - 1; }

  float LowPass(float x, float hz) {
    const float g = std::tan(kPi * std::min(hz, kHighestCutoffHz) / kPreviewRate);
    const float step = (x - state_) * g / (1 + g);
    state_ += 2 * step;
    return state_ - step;
  }

  float Disperse(float x) {
    for (AllPass& stage : allPasses_) {
      stage = {x, 0.88f * amount_ * (stage.output - x) + stage.input};
      x = stage.output;
    }
    return x;
  }

  Kind kind_;
  float amount_, state_ = 0;
  kvnode::Xorshift32 noise_;
  std::array<AllPass, 8> allPasses_{};
};

void ApplyMorph(const ParamValues& values, int oscillator, std::span<float> cycle) {
  const float amount = values.GetFloat(kOscIds.specMorphAmount[oscillator]);
  if (amount <= kSmallestAmount) return;
  MorphSketch morph(static_cast<MorphSketch::Kind>(values.GetInt(kOscIds.specMorph[oscillator])), amount, oscillator);
  for (int pass = 0; morph.IsFilter() && pass < kSettlingPasses; ++pass)
    for (float sample : cycle) morph.Process(sample);
  for (float& sample : cycle) sample = morph.Process(sample);
}

float ShaperCurve(int type, float amount, float x) {
  enum { kClip = 1, kFold, kCrush, kFm };
  const float drive = 1 + 9 * amount, steps = std::exp2(12 - 10 * amount);
  switch (type) {
    case kClip: return std::tanh(drive * x) / std::tanh(drive);
    case kFold: return kvnode::TriangleCycles((1 + 5 * amount) * x / 4);
    case kCrush: return std::round(x * steps) / steps;
    case kFm: return std::sin(kPi * kvnode::Clamp(x, -1.2f, 1.2f));
    default: return x;
  }
}

}  // namespace

void RenderOscillatorPreview(const ParamValues& values, int oscillator, std::span<float> cycle, bool applyWarps) {
  if (cycle.size() < 2 || cycle.size() > kWaveFrameSize || oscillator < 0 || oscillator >= std::ssize(kOscIds.shape))
    return;
  if (applyWarps) ApplyWarps(values, oscillator, cycle);
  ApplyMorph(values, oscillator, cycle);
  const int shape = values.GetInt(kOscIds.shape[oscillator]);
  const float amount = values.GetFloat(kOscIds.shapeAmount[oscillator]);
  for (float& sample : cycle) sample = std::lerp(sample, ShaperCurve(shape, amount, sample), amount);
}
