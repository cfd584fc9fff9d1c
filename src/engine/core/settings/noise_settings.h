#pragma once

#include <array>

namespace kvnode {

/// The noise type that plays the user's sample: the mini sampler.
inline constexpr int kNoiseTypeSample = 11;

/// The noise generator and its sample player, with the global modulation applied.
struct NoiseSettings {
  int type = 0;     ///< White, Pink, Brown, Blue, Violet, Wind, Ocean, Water, Rustle, Crackle, Leaves, Sample.
  float level = 0;  ///< 0..1.
  float color = 0;  ///< 0 bright .. 1 dark.
  float pan = 0;    ///< -1..1.
  int ampEnv = 0;   ///< The envelope, 0..5, that shapes it.
  std::array<bool, 3> toFilter{true, false, false};

  int sampleMode = 1;                    ///< Off, Loop, One-Shot, Reverse, Loop Rev, Loop F-R.
  float sampleStart = 0, sampleEnd = 1;  ///< Fractions of the sample.
  float sampleKeytrack = 0;              ///< 0..1.
  float sampleTune = 0;                  ///< Semitones, -48..48.
  bool sampleRandomStart = false;
};

}  // namespace kvnode
