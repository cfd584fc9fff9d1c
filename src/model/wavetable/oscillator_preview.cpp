#include "model/wavetable/oscillator_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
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
/// The FibShift likeness raises the wave to the amount plus this.
constexpr float kFibShiftPower = 0.618f;
/// The filters of the morph preview take the cycle for audio at this rate.
constexpr float kPreviewRate = 48000, kHighestCutoffHz = 23520;
/// Passes that bring a filter's state round to where the cycle starts.
constexpr int kSettlingPasses = 3;

void ApplyWarps(const OscillatorPreviewSettings& settings, std::span<float> cycle) {
  kvnode::WarpChain chain;
  for (int stage = 0; stage < kvnode::WarpChain::kStages; ++stage) {
    const OscillatorPreviewSettings::Stage& warp = settings.warps[static_cast<std::size_t>(stage)];
    chain.SetStage(stage, kvnode::WarpTypeFromInt(warp.type), warp.amount);
  }
  // A stage is drawn when the engine plays it: a "Formant" stage lays its window over the cycle at any amount, 0
  // included.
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
      case Kind::FibShift: return Blend(x, SignedPower(x, amount_ + kFibShiftPower));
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

void ApplyMorph(const OscillatorPreviewSettings& settings, int oscillator, std::span<float> cycle) {
  const float amount = settings.morph.amount;
  if (amount <= kSmallestAmount) return;
  MorphSketch morph(static_cast<MorphSketch::Kind>(settings.morph.type), amount, oscillator);
  for (int pass = 0; morph.IsFilter() && pass < kSettlingPasses; ++pass)
    for (float sample : cycle) morph.Process(sample);
  for (float& sample : cycle) sample = morph.Process(sample);
}

enum { kClip = 1, kFold, kCrush, kFm };

/// Clip, fold and crush bend each sample on its own.
float ShaperCurve(int type, float amount, float x) {
  const float drive = 1 + 9 * amount, steps = std::exp2(12 - 10 * amount);
  switch (type) {
    case kClip: return std::tanh(drive * x) / std::tanh(drive);
    case kFold: return kvnode::TriangleCycles((1 + 5 * amount) * x / 4);
    case kCrush: return std::round(x * steps) / steps;
    default: return x;
  }
}

/// The oscillator's FM shaper feeds its last two outputs back into its phase, as much as its amount. Drawn without
/// them, a strong setting would look like a plain sine fold that nothing plays; so the cycle runs through twice, the
/// first time only to bring the fed-back outputs round to where it starts.
void ApplyFmShaper(float amount, std::span<float> cycle) {
  const std::vector<float> plain(cycle.begin(), cycle.end());
  float last = 0, older = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
      const float y = std::sin(kPi * kvnode::Clamp(plain[i], -1.2f, 1.2f) + amount * (last + older));
      older = std::exchange(last, y);
      cycle[i] = std::lerp(plain[i], y, amount);
    }
  }
}

void ApplyShaper(const OscillatorPreviewSettings::Stage& shape, std::span<float> cycle) {
  if (shape.type < kClip || shape.type > kFm || shape.amount <= kSmallestAmount) return;
  const float amount = std::min(shape.amount, 1.0f);
  if (shape.type == kFm) return ApplyFmShaper(amount, cycle);
  for (float& sample : cycle) sample = std::lerp(sample, ShaperCurve(shape.type, amount, sample), amount);
}

}  // namespace

OscillatorPreviewSettings OscillatorPreviewSettings::Of(int oscillator, const std::function<double(ParamId)>& value) {
  OscillatorPreviewSettings settings;
  const auto o = static_cast<std::size_t>(std::clamp(oscillator, 0, 2));
  const auto stage = [&](ParamId type, ParamId amount) {
    return Stage{static_cast<int>(std::lround(value(type))), static_cast<float>(value(amount))};
  };
  settings.warps = {stage(kOscIds.warp1Type[o], kOscIds.warp1Amount[o]),
                    stage(kOscIds.warp2Type[o], kOscIds.warp2Amount[o]),
                    stage(kOscIds.warp3Type[o], kOscIds.warp3Amount[o])};
  settings.morph = stage(kOscIds.specMorph[o], kOscIds.specMorphAmount[o]);
  settings.shape = stage(kOscIds.shape[o], kOscIds.shapeAmount[o]);
  return settings;
}

void RenderOscillatorPreview(const OscillatorPreviewSettings& settings, int oscillator, std::span<float> cycle,
                             bool applyWarps) {
  if (cycle.size() < 2 || cycle.size() > kWaveFrameSize || oscillator < 0 || oscillator >= std::ssize(kOscIds.shape))
    return;
  if (applyWarps) ApplyWarps(settings, cycle);
  ApplyMorph(settings, oscillator, cycle);
  ApplyShaper(settings.shape, cycle);
}

void RenderOscillatorPreview(const ParamValues& values, int oscillator, std::span<float> cycle, bool applyWarps) {
  if (oscillator < 0 || oscillator >= std::ssize(kOscIds.shape)) return;
  const auto settings = OscillatorPreviewSettings::Of(oscillator, [&](ParamId id) { return values.Get(id); });
  RenderOscillatorPreview(settings, oscillator, cycle, applyWarps);
}
