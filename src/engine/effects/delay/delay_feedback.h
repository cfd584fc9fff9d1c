#pragma once

#include "dsp/float8.h"
#include "dsp/half_band.h"
#include "engine/effects/delay/delay_tone.h"

namespace kvnode {

/// The way of the echoes back onto the tapes: tone, cross feed, and then drive, DC blocker, gain and soft clip at twice
/// the rate.
class DelayFeedback {
 public:
  /// The samples that this way takes, which the heads make up for.
  static constexpr double kLatency = 1.43932;

  struct Controls {
    DelayToneCurve tone;
    ChunkRamp hold;   ///< Fades the tone filter out.
    ChunkRamp cross;  ///< At 1 the sides change places.
    ChunkRamp drive;
    ChunkRamp leftGain, rightGain;
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset() { state_ = {}; }
  void BeginChunk(const Controls& controls);
  /// The left side is in the first lane and the right side in the second.
  Float8 Process(const Controls& controls, int index, Float8 echoes);

 private:
  Float8 Crossed(Float8 sides, float cross);
  Float8 Saturated(Float8 x, Float8 gains, float drive);

  struct State {
    DelayToneState<Float8> tone;
    float lastDifference = 0, lastTurnedDifference = 0;
    HalfBandUp<Float8, kShortHalfbandCoefs> up;
    OnePole<Float8> driveLowPass;
    DcBlocker<Float8> coupling;
    HalfBandDown<Float8, kShortHalfbandCoefs> down;
  };

  State state_;
  double doubledRate_ = 96000;
  float couplingPole_ = 0;
  float driveCoefficient_ = 1;
};

}  // namespace kvnode
