#pragma once

#include "engine/filters/biquad_bank8.h"
#include "engine/filters/ladder_stages.h"

namespace kvnode {

/// Two or four all-pass sections, mixed with their input. Their band-limited, saturating feedback is solved without a
/// delay. Its form is that of `SvfBank8`.
class Phaser8 {
 public:
  struct Coefficients {
    BiquadBank8 section;
    Float8 sectionThrough;     ///< The share of its input that a section passes at once.
    Float8 lowPass, highPass;  ///< The stage gains of the feedback's two filters.
    Float8 loopThrough;
  };
  struct State {
    std::array<BiquadBank8::State, 4> sections{};
    Float8 lowPass{}, offset{};
  };

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;

  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    const Float8 fed = x * (1.0f + 0.5f * resonance_);
    const Float8 back = Feedback(c, state);
    Float8 y = fed + SoftClipCubic((fed + back) / (1.0f - c.loopThrough) * c.loopThrough + back);
    for (int i = 0; i < sections_; ++i) y = c.section.AllPass(state.sections[i], y);
    OnePoleStage(state.offset, OnePoleStage(state.lowPass, y, c.lowPass), c.highPass);
    return 0.5f * (x + sign_ * y);
  }

 private:
  /// What the feedback would be if the sections got no input now.
  Float8 Feedback(const Coefficients& c, const State& state) const {
    Float8 rest = 0.0f;
    for (int i = 0; i < sections_; ++i) {
      const Float8 band = (state.sections[i].bandState - c.section.g * state.sections[i].lowState) * c.section.scale;
      rest = rest * c.sectionThrough - 2.0f * c.section.damping * band;
    }
    const Float8 low = Lerp(state.lowPass, rest, c.lowPass);
    return resonance_ * (low - Lerp(state.offset, low, c.highPass));
  }

  Float8 resonance_{};
  float rate_ = 48000, sign_ = 1;
  int sections_ = 4;
};

}  // namespace kvnode
