#pragma once

#include "dsp/scalar.h"

// How long things ring: the time to fall by 120 dB.
namespace kvnode {

/// ln(10^6).
inline constexpr float kTimeConstantsToSilence = 13.8155f;

/// Of a delay that is fed back with a gain whose size is below 1, the first pass included.
inline float LoopDecaySeconds(float delaySeconds, float feedback) {
  const float repeats = feedback == 0 ? 0 : -kTimeConstantsToSilence / std::log(Abs(feedback));
  return delaySeconds * (1 + repeats);
}

/// Of a two-pole resonance.
inline float ResonanceDecaySeconds(float hz, float q) { return kTimeConstantsToSilence * q / (kPi * hz); }

}  // namespace kvnode
