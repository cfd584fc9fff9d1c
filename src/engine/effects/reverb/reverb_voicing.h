#pragma once

#include <array>

#include "dsp/float8.h"
#include "engine/effects/space/space_settings.h"

// The tables and laws that give the reverb its characters.
namespace kvnode {

/// Lengths are chosen as whole samples of this rate, so that a room sounds alike at every rate.
inline constexpr double kReverbReferenceRate = 44100;
inline constexpr int kEarlyReflections = 6;

struct ReverbPatternTimes {
  std::array<double, kLanes> lineMs;  ///< At a room size of 1.
  std::array<double, kEarlyReflections> earlyMs;
};

const ReverbPatternTimes& TimesOf(ReverbPattern pattern);

struct ReverbVoicing {
  float diffusionOffset;
  float dampingOffset;
  float modulationScale;
  float decayScale;
  bool longDiffuser;  ///< Six stages instead of four.
};

const ReverbVoicing& VoicingOf(ReverbAlgorithm algorithm);

/// The time to fall by 60 dB: 1/64 s to 64 s.
float SizeToDecaySeconds(float size);

/// The same once the algorithm and the knobs of each band have had their say.
struct ReverbDecay {
  static constexpr float kShortestSeconds = 0.04f;

  float mainSeconds, lowSeconds, highSeconds;

  static ReverbDecay Of(const ReverbSettings& settings);
};

/// The gain with which a loop of that many samples falls by 60 dB in that many.
Float8 GainForDecay(Float8 loopFrames, double decayFrames);

}  // namespace kvnode
