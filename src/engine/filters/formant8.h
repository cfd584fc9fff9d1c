#pragma once

#include "dsp/vowel_formants.h"
#include "engine/filters/biquad_bank8.h"
#include "engine/filters/filter_shape.h"

namespace kvnode {

inline constexpr int kFilterFormants = 4;

template <class T>
struct FormantBand {
  T hz, q;
  float gain;
};

/// The factor of every Q that a resonance (0..1) gives: 1/4 to 4. A resonance that is not a number is none.
template <class T>
T FormantSharpness(T resonance) {
  return Exp2(4.0f * Clamp01(resonance) - 2.0f);
}

/// The bands of a place between A (0) and U (1), with their Q multiplied by `sharpness`. `size` (0..1) moves the first
/// one by an octave in all, and `scale` multiplies every frequency and bandwidth. For floats or lanes.
template <class T>
std::array<FormantBand<T>, kFilterFormants> SharpenedVowelFormants(float vowel, float size, T scale, T sharpness,
                                                                   float rate) {
  constexpr float kGains[] = {1, 0.7079458f, 0.5011872f, 0.3548134f};
  constexpr int kLastVowel = 4;
  constexpr float kMiddleSize = 0.5f, kUsualRate = 48000, kNarrowestHz = 1;
  // A vowel that is not a number is A (by `Clamp01`); a size is the middle one, a scale 1 and a rate 48 kHz.
  if (size != size) size = kMiddleSize;
  scale = Select(scale == scale, scale, T(1));
  if (!(rate > 0)) rate = kUsualRate;
  std::array<FormantBand<T>, kFilterFormants> bands;
  for (int k = 0; k < kFilterFormants; ++k) {
    const VowelFormant formant = FormantBetweenVowels(kLastVowel * Clamp01(vowel), k);
    const T factor = k == 0 ? scale * Exp2(Clamp01(size) - 0.5f) : scale;
    // Under a rate of 44.4 Hz the two bounds cross, and the upper one holds: no band above 0.45 of the rate.
    const T hz = Clamp(formant.hz * factor, 20.0f, kHighestFilterShare * rate);
    // A bandwidth that a tiny scale makes narrower than 1 Hz counts as 1 Hz, so that the Q does not run away.
    const T q = hz / Max(formant.bandwidthHz * factor, kNarrowestHz) * sharpness;
    bands[k] = {hz, Clamp(q, 0.5f, 120.0f), kGains[k]};
  }
  return bands;
}

/// The bands of a place between A (0) and U (1) at a resonance (0..1), as `SharpenedVowelFormants` has them.
template <class T>
std::array<FormantBand<T>, kFilterFormants> ComputeVowelFormants(float vowel, float size, T scale, T resonance,
                                                                 float rate) {
  return SharpenedVowelFormants(vowel, size, scale, FormantSharpness(resonance), rate);
}

/// Four band-passes at the formants of a vowel, which the cutoff moves together. Its form is that of `SvfBank8`.
class Formant8 {
 public:
  struct Coefficients {
    std::array<BiquadBank8, kFilterFormants> bands;
    std::array<float, kFilterFormants> gains;
  };
  struct State {
    std::array<BiquadBank8::State, kFilterFormants> bands{};
    Float8 opening{};  ///< From rest the input fades in, so that its edge does not strike the bands.
  };

  void Configure(const FilterShape& shape);
  Coefficients Tune(Float8 hz) const;

  Float8 Process(const Coefficients& c, State& state, Float8 x) const {
    x *= SmoothStep(state.opening);
    state.opening = Min(state.opening + openingStep_, 1.0f);
    Float8 sum = 0.0f;
    for (int k = 0; k < kFilterFormants; ++k) sum += c.gains[k] * c.bands[k].BandPass(state.bands[k], x);
    return sum;
  }

 private:
  Float8 sharpness_{};
  float rate_ = 48000, vowel_ = 0, size_ = 0.5f, openingStep_ = 1;
};

}  // namespace kvnode
