#pragma once

#include "engine/filters/biquad_bank8.h"
#include "engine/filters/sieve_series.h"

// The models that place resonances at multiples of the cutoff. Their form is that of `SvfBank8`.
namespace kvnode {

/// What the banks have in common: a Q of 4 to 16, and resonances that fade as they near the top of the range.
class ResonatorBank8 {
 public:
  void Configure(const FilterShape& shape);

 protected:
  /// 1 up to 18 kHz, 0 from 20.5 kHz on; lower where the rate asks for it.
  Float8 SieveNyquistFade(Float8 hz) const { return 1.0f - SmoothStep(Clamp01((hz - fadeFromHz_) * fadePerHz_)); }
  BiquadBank8 BandAt(Float8 hz, Float8 damping) const {
    return BiquadBank8::For(Prewarp(Min(hz, highestHz_), rate_), damping);
  }

  Float8 q_{};
  Float8 svfDamping_{};  ///< For the two banks that are low-passes.
  float rate_ = 48000, fadeFromHz_ = 0, fadePerHz_ = 0, highestHz_ = 0, mix_ = 1;
};

/// Band-passes on one of the series of `SieveSeries`. It opens to the dry signal at the top of the cutoff's range.
class SieveBank : public ResonatorBank8 {
 public:
  static constexpr int kAllPasses = 4;

  struct Coefficients {
    std::array<BiquadBank8, SieveSeries::kMostBands> bands;
    std::array<Float8, SieveSeries::kMostBands> gains;
    Float8 wet, dry, lowPass;
    int heardBands;  ///< Those after them are silent in every lane.
  };
  struct State {
    std::array<BiquadBank8::State, SieveSeries::kMostBands> bands{};
    std::array<BiquadBank8::State, kAllPasses> allPasses{};
    Float8 lowPass{};
  };

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const;

 private:
  Float8 Finish(const Coefficients& c, State& state, Float8 sum) const;

  const SieveSeries* series_ = nullptr;
  std::array<BiquadBank8, kAllPasses> allPasses_;
};

/// Notches on the first Fibonacci harmonics.
class FibInvBank : public ResonatorBank8 {
 public:
  static constexpr int kNotches = 8;

  struct Coefficients {
    std::array<BiquadBank8, kNotches> notches;
    std::array<Float8, kNotches> depths;
  };
  using State = std::array<BiquadBank8::State, kNotches>;

  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const;
};

/// A low-pass with a second peak a golden ratio above.
class PhiBank : public ResonatorBank8 {
 public:
  struct Coefficients {
    BiquadBank8 lowPass, peak;
    Float8 peakGain;
  };
  using State = std::array<BiquadBank8::State, 2>;

  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const;
};

/// Three low-passes in a row, on the first three powers of the golden ratio.
class PhiPowBank : public ResonatorBank8 {
 public:
  using Coefficients = std::array<BiquadBank8, 3>;
  using State = std::array<BiquadBank8::State, 3>;

  Coefficients Tune(Float8 hz) const;
  Float8 Process(const Coefficients& c, State& state, Float8 x) const;
};

}  // namespace kvnode
