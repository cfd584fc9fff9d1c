#pragma once

#include <array>

#include "engine/voice/lanes.h"

namespace kvnode {

/// What moves once per chunk is tuned for a nominal chunk of 1/750 s. These are the coefficients that give the same
/// course in time for a chunk of any other length.
class ChunkRates {
 public:
  struct Step {
    // Shares of the gap that a smoothed value closes.
    float laneSmoothing = 1, groupSmoothing = 1, bendSmoothing = 1;
    // The random walk of the oscillators' drift: what it keeps of its value, and the size of its new step.
    float driftKeep = 1, driftStep = 0;
  };

  void Prepare(double sampleRate);

  double SampleRate() const { return sampleRate_; }
  /// The nominal length, as far as a voice group renders in one go.
  int NominalFrames() const { return nominalFrames_; }
  const Step& For(int frames) const { return steps_[frames]; }

 private:
  double sampleRate_ = 44100;
  int nominalFrames_ = kMaxVoiceChunk;
  std::array<Step, kMaxVoiceChunk + 1> steps_;
};

}  // namespace kvnode
