#include "engine/filters/formant8.h"

namespace kvnode {

void Formant8::Configure(const FilterShape& shape) {
  constexpr float kOpeningSeconds = 0.003f, kShortestOpening = 32;
  // The knob itself, not the Q that the voices make of it, so that one filter's knob sharpens the formants alike for
  // the oscillators and for the sampler and noise buses that it also filters.
  sharpness_ = FormantSharpness(Float8::Load(shape.resonance.data()));
  rate_ = shape.sampleRate;
  vowel_ = shape.vowel;
  size_ = shape.formantY;
  openingStep_ = 1 / Max(Floor(kOpeningSeconds * rate_), kShortestOpening);
}

Formant8::Coefficients Formant8::Tune(Float8 hz) const {
  // A decade of cutoff is an octave of the formants.
  constexpr float kNeutralHz = 2000, kOctavesPerOctave = 0.30103f;
  const Float8 scale = Clamp(Exp2(kOctavesPerOctave * Log2(hz / kNeutralHz)), 0.25f, 2.0f);
  const auto bands = SharpenedVowelFormants(vowel_, size_, scale, sharpness_, rate_);
  Coefficients c;
  for (int k = 0; k < kFilterFormants; ++k) {
    c.bands[k] = BiquadBank8::For(Prewarp(bands[k].hz, rate_), 1.0f / bands[k].q);
    c.gains[k] = bands[k].gain;
  }
  return c;
}

}  // namespace kvnode
