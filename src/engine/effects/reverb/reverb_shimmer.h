#pragma once

#include "dsp/one_pole.h"
#include "dsp/tap_ring.h"

namespace kvnode {

/// The pitch shifter in the reverb's loop: eight evenly staggered grains, one a lane.
class ReverbShimmer {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset(float semitones);
  void SetPitch(float semitones);
  float Process(float source);

  /// The grains keep time while nothing is heard; Reset must follow.
  void Restart() { phase_ = 0; }
  void Skip(int frames) { phase_ = Fraction(phase_ + static_cast<float>(frames) / grainFrames_); }

 private:
  Float8 Ages() const { return Fraction(phase_ + Float8::LaneIndex() * (1.0f / kLanes)); }

  TapRing<1> ring_;
  float grainFrames_ = 1;
  float dcPole_ = 0;
  float speed_ = 1;
  float startDelay_ = 0;
  float antiAliasCoefficient_ = 1;

  float phase_ = 0;
  Float8 delays_{}, ages_{};
  DcBlocker<float> dcBlocker_;
  OnePole<float> antiAlias_[2];
};

}  // namespace kvnode
