#pragma once

#include <span>

#include "engine/filters/filter_shape.h"
#include "engine/filters/lane_math.h"

namespace kvnode {

/// The delay of a comb that rings at `hz` although its loop holds two one-pole filters with these coefficients.
float CombDelayForCutoff(float hz, float rate, float firstCoefficient, float secondCoefficient);

/// A feedback comb tuned to the cutoff, whose two channels can feed each other. Its form is that of `SvfBank8`, but
/// that it takes both channels at once, and borrows the memory of its delay lines.
class Comb8 {
 public:
  using Coefficients = Float8;  ///< The delay in samples.
  struct State {
    Float8 delay{};  ///< 0 until the first sample, which starts it at its target.
    Float8 first{}, second{};
    /// How many samples of the line count. The older ones are another note's, so clearing a lane need not touch it.
    Float8 filled{};
  };

  /// The floats that one signal needs at a rate.
  static int MemoryFor(float rate) { return kLanes * (LengthFor(rate) + kGuard); }

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;
  /// `line` has `MemoryFor` floats for this signal; `cross` is the other channel's `State::second`.
  Float8 Process(Float8 targetDelay, State& state, Float8 x, Float8 cross, float* line) const;
  /// Once after each sample, when all signals have had it. The gains glide to their settings.
  void Advance() {
    position_ = position_ + 1 < length_ ? position_ + 1 : 0;
    feedback_ = Lerp(feedback_, target_.feedback, gainGlide_);
    crossGain_ = Lerp(crossGain_, target_.crossGain, gainGlide_);
    inputGain_ = Lerp(inputGain_, target_.inputGain, gainGlide_);
  }

 private:
  /// A line's first samples are repeated after its end, so that four neighbours always lie in a row.
  static constexpr int kGuard = 3;

  static int LengthFor(float rate) { return 4 + static_cast<int>(0.05f * rate); }
  Float8 Read(const State& state, const float* line) const;
  void Write(Float8 value, float* line) const;

  struct Gains {
    Float8 feedback{}, crossGain{}, inputGain{};
  };

  Float8 feedback_{}, crossGain_{}, inputGain_{};
  Gains target_;
  bool configured_ = false;
  float rate_ = 48000, firstCoefficient_ = 1, secondCoefficient_ = 1, delayGlide_ = 1, gainGlide_ = 1;
  int length_ = 4, position_ = 0;
};

}  // namespace kvnode
