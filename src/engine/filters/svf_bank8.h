#pragma once

#include "engine/filters/biquad_bank8.h"
#include "engine/filters/filter_shape.h"

// Every model has this form. `Configure` takes what is fixed over a chunk, `Tune` makes the coefficients for a cutoff,
// and `Process` takes one signal one sample on. A `State` holds only `Float8`s, and zeros are its rest.
namespace kvnode {

/// How a state-variable model mixes its section's outputs; `dampedBand` weighs the band times the damping.
struct SvfWeights {
  float low = 0, band = 0, high = 0;
  float dampedBand = 0;
};
SvfWeights SvfWeightsOf(const FilterShape& shape);
/// The Q of the state-variable models at a resonance.
float SvfQOf(const FilterShape& shape, float resonance);
/// The share of its gap that the integrators' saturation blend closes a sample: a 2 ms one-pole.
float SaturationGlideCoefficient(double sampleRate);

/// The state-variable models SVF, SVF2x, Smooth and Morph. They differ in the law of their Q and in how they mix the
/// section's outputs. At 24 dB a Butterworth section follows; with drive, the first section's integrators saturate.
class SvfBank8 {
 public:
  struct Coefficients {
    BiquadBank8 first, second;
  };
  struct State {
    BiquadBank8::State first, second;
    TanhAdaa8 bandSaturator, lowSaturator;
  };

  void Configure(const FilterShape& shape);

  Coefficients Tune(Float8 hz) const {
    const Float8 g = Prewarp(hz, rate_, lowestHz_);
    return {BiquadBank8::For(g, damping_), BiquadBank8::For(g, std::numbers::sqrt2_v<float>)};
  }

  /// Once after each sample: the saturation glides in and out.
  void Advance() {
    if (!blendMoves_) return;
    saturationBlend_ = Lerp(saturationBlend_, blendTarget_, blendGlide_);
    if (Any(Abs(saturationBlend_ - blendTarget_) >= kCloseBlend)) return;
    saturationBlend_ = blendTarget_;
    blendMoves_ = false;
    saturates_ = Any(saturationBlend_ > 0.0f);
  }

  /// Whether nothing saturates or glides, so that `ProcessRow` may stand for a chunk of `Process` and `Advance`.
  bool Plain() const { return !saturates_ && !blendMoves_; }

  /// What `Process` does to samples `begin` to `end` of one row's two channels, in the same order, with the sections'
  /// memory in locals: the stores of the output cannot be taken to alias them, so they stay in registers from one
  /// sample to the next. `tuning(i)` gives sample i's coefficients of each channel, `out(i, left, right)` takes its
  /// outputs.
  template <class Tuning, class Out>
  void ProcessRow(Tuning tuning, std::array<State, 2>& states, const Float8* left, const Float8* right, int begin,
                  int end, Out out) const {
    BiquadBank8::State leftFirst = states[0].first, rightFirst = states[1].first;
    BiquadBank8::State leftSecond = states[0].second, rightSecond = states[1].second;
    for (int i = begin; i < end; ++i) {
      const auto& [forLeft, forRight] = tuning(i);
      Float8 yLeft = Mixed(forLeft.first, leftFirst, left[i]), yRight = Mixed(forRight.first, rightFirst, right[i]);
      if (slope24_) {
        yLeft = Mixed(forLeft.second, leftSecond, yLeft);
        yRight = Mixed(forRight.second, rightSecond, yRight);
      }
      out(i, Finish(yLeft), Finish(yRight));
    }
    states[0].first = leftFirst;
    states[1].first = rightFirst;
    states[0].second = leftSecond;
    states[1].second = rightSecond;
  }

  /// Before a chunk of `Process` calls.
  void BeginChunk(State& state) const {
    if (saturates_) return;
    state.bandSaturator.Rest();
    state.lowSaturator.Rest();
  }

  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    Float8 y = Mixed(c.first, state.first, x);
    if (saturates_) {
      Saturate(state.first.bandState, state.bandSaturator);
      Saturate(state.first.lowState, state.lowSaturator);
    }
    if (slope24_) y = Mixed(c.second, state.second, y);
    return Finish(y);
  }

 private:
  Float8 Mixed(const BiquadBank8& tuning, BiquadBank8::State& state, Float8 x) const {
    const auto [low, band, high] = state.Process(tuning, x);
    return weights_.low * low + (weights_.band + weights_.dampedBand * tuning.damping) * band + weights_.high * high;
  }
  /// The knee would turn a section that is no longer finite into a finite output, and hide that its lane needs
  /// clearing: adding y * 0 keeps such a lane not finite, and changes no finite output.
  Float8 Finish(Float8 y) const { return softKnee_ ? SoftKneeClip<Float8, SoftClipCubic>(y) + y * 0.0f : y; }
  void Saturate(Float8& integrator, TanhAdaa8& saturator) const {
    const Float8 x = saturationGain_ * integrator;
    saturator.Warm(x);
    integrator = Lerp(integrator, saturationMakeUp_ * saturator.Process(x), saturationBlend_);
  }

  static constexpr float kCloseBlend = 1e-4f;

  Float8 damping_{}, saturationGain_{}, saturationMakeUp_{}, saturationBlend_{}, blendTarget_{};
  float blendGlide_ = 1;
  bool configured_ = false, blendMoves_ = false;
  SvfWeights weights_;
  float rate_ = 48000, lowestHz_ = kLowestFilterHz;
  bool slope24_ = false, saturates_ = false, softKnee_ = false;
};

}  // namespace kvnode
