#pragma once

#include <array>

#include "engine/voice/lanes.h"

namespace kvnode {

/// The oscillators' time constants at one sample rate.
struct OscillatorRates {
  /// Shares of the gap that a smoothed value closes in a chunk of one length.
  struct Step {
    float quick = 1;     ///< Levels, gains, positions and warp amounts.
    float slow = 1;      ///< Phase offsets, modulation depths and shaper amounts.
    float relayout = 1;  ///< The copies of a stack whose count has changed.
    float pan = 1;
    float stereoSpread = 1;  ///< Also the warp spread.
    float phaseRejoin = 1;   ///< The right phase, once true stereo is switched off.
  };

  void Prepare(double rate);
  const Step& For(int frames) const { return steps[frames]; }

  float sampleRate = 48000;
  /// The rate against 48 kHz, for which jitter, the crusher and the mip levels are tuned.
  float rateRatio = 1;
  float outputDcPole = 0, modulatorDcPole = 0;

  // Lengths of fades, in samples.
  float warpFade = 1, changeFade = 1, tableFade = 1, unisonFade = 1, sampleFade = 1;

  std::array<Step, kMaxVoiceChunk + 1> steps;
};

}  // namespace kvnode
