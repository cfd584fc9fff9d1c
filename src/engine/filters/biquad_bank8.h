#pragma once

#include "dsp/svf.h"
#include "engine/filters/lane_math.h"

namespace kvnode {

/// The tuning of one second-order section in eight lanes. It runs as a state-variable filter, whose band-pass, notch
/// and all-pass are exactly the cookbook's biquads, but stay in tune at low frequencies and bear any sweep.
struct BiquadBank8 {
  using State = SvfSection<Float8>;

  Float8 g{}, damping{}, scale{};

  /// `g` is the prewarped frequency and `damping` is 1 / Q.
  static BiquadBank8 For(Float8 g, Float8 damping) { return {g, damping, 1.0f / ((damping + g) * g + 1.0f)}; }

  /// At 0 dB on its peak.
  Float8 BandPass(State& state, Float8 x) const { return damping * state.Process(*this, x).band; }
  Float8 AllPass(State& state, Float8 x) const { return x - 2.0f * BandPass(state, x); }
};

}  // namespace kvnode
