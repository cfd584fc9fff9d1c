#pragma once

#include "engine/filters/ladder_stages.h"
#include "engine/filters/lane_math.h"

// The models that are built from one-pole stages and a saturating feedback path. Their form is that of `SvfBank8`.
namespace kvnode {

/// The tuning of a loop whose output is `through` times its input, plus what its stages hold.
struct FeedbackLoop8 {
  Float8 gain{};  ///< Of each stage.
  Float8 through{}, solved{};

  static Float8 StageGain(Float8 hz, float rate) {
    const Float8 g = Prewarp(hz, rate);
    return g / (1.0f + g);
  }
  static FeedbackLoop8 For(Float8 gain, Float8 through, Float8 feedback) {
    return {gain, through, 1.0f / (1.0f + feedback * through)};
  }
  /// The output that the loop would have if it were linear.
  Float8 Estimate(Float8 x, Float8 rest) const { return (x * through + rest) * solved; }
};

/// A transistor ladder, which saturates at its input.
class Ladder8 {
 public:
  using Coefficients = FeedbackLoop8;
  using State = LadderStages<Float8>;

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    x *= inputGain_;
    const Float8 fed = FastTanh(x - feedback_ * c.Estimate(x, state.RestOfFourth(c.gain)));
    return State::Output(state.Process(fed, c.gain), response_, slope24_);
  }

 private:
  Float8 feedback_{}, inputGain_{};
  float rate_ = 48000;
  FilterResponse response_ = FilterResponse::LowPass;
  bool slope24_ = false;
};

/// A low-pass ladder whose feedback saturates, more and sooner below zero than above.
class Diode8 {
 public:
  using Coefficients = FeedbackLoop8;
  using State = LadderStages<Float8>;

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    const Float8 back = feedback_ * c.Estimate(x, state.RestOfFourth(c.gain));
    const Mask8 positive = back >= 0.0f;
    const Float8 saturated = Select(positive, 1.0f, 0.85f) * FastTanh(Select(positive, 1.0f, 1.3f) * back);
    return state.Process(x - saturated, c.gain)[4] * (1.0f + 0.5f * feedback_);
  }

 private:
  Float8 feedback_{};
  float rate_ = 48000;
};

/// A low-pass ladder that feeds back a mix of its last two stages into a lopsided saturator.
class Acid8 {
 public:
  using Coefficients = FeedbackLoop8;
  using State = LadderStages<Float8>;

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    const Float8 rest = Lerp(state.RestOfFourth(c.gain), state.RestOfThird(c.gain), kThirdStageShare);
    const Float8 fed = x - feedback_ * c.Estimate(x, rest);
    return state.Process(FastTanh(fed * Select(fed >= 0.0f, 1.1f, 0.92f)), c.gain)[4] * (1.0f + 0.4f * feedback_);
  }

 private:
  static constexpr float kThirdStageShare = 0.35f;

  Float8 feedback_{};
  float rate_ = 48000;
};

/// How the scream model weighs its input and its two stages, by response: its peak is a band-pass, and its all-pass a
/// notch.
std::array<float, 3> ScreamWeights(FilterResponse response);

/// Two stages with saturating positive feedback of their band-pass; at 24 dB two plain stages follow.
class Scream8 {
 public:
  struct Coefficients {
    Float8 gain, solved;
  };
  struct State {
    std::array<Float8, 4> stages{};
    Float8 offset{};
  };

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    auto& s = state.stages;
    x -= state.offset += offsetCoefficient_ * (x - state.offset);
    const Float8 rest = 1.0f - c.gain;
    const Float8 first = ((s[0] - feedback_ * c.gain * s[1]) * rest + c.gain * x) * c.solved;
    const Float8 y = TwoStages(s[0], s[1], x, FastTanh((first - s[1]) * feedback_ * rest), c.gain);
    return slope24_ ? TwoStages(s[2], s[3], y, 0.0f, c.gain) : y;
  }

 private:
  Float8 TwoStages(Float8& firstState, Float8& secondState, Float8 x, Float8 back, Float8 gain) const {
    const Float8 first = OnePoleStage(firstState, x + back, gain), second = OnePoleStage(secondState, first, gain);
    return weights_[0] * x + weights_[1] * first + weights_[2] * second;
  }

  Float8 feedback_{};
  std::array<float, 3> weights_{};  ///< Of the input and the two stages.
  float rate_ = 48000, offsetCoefficient_ = 0;
  bool slope24_ = false;
};

}  // namespace kvnode
