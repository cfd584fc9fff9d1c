#pragma once

#include <array>

#include "dsp/delay_line.h"
#include "engine/effects/glide.h"
#include "engine/effects/modulation/cycle_phase.h"

namespace kvnode {

/// The tremolo's vibrato: a short delay that swings with a sine. It is in the signal path only while it is used.
class Vibrato {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Begins a chunk; `cents` is the peak deviation. False when the chunk has no need of Process.
  bool BeginChunk(float cents, float rateHz, int frames);
  /// The LFO leaves this phase for another; the delay crossfades.
  void NoteJump(const CyclePhase& from);
  /// Sample `index` of the chunk. The right channel runs `stereoCycles` ahead.
  void Process(int index, float phase, float stereoCycles, double cyclesPerSample, float& left, float& right);

  bool IsActive() const { return isActive_; }

 private:
  double sampleRate_ = 48000;
  float fadeStep_ = 1;
  std::array<DelayLine, 2> lines_;

  bool isActive_ = false, isWanted_ = false;
  int samplesToFill_ = 0;
  ChunkRamp swing_{0, 0, 1};  ///< Samples.
  float share_ = 0;           ///< Of the delayed signal.
  CyclePhase oldPhase_;
  float oldPhaseShare_ = 0;
};

}  // namespace kvnode
