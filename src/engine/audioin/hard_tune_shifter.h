#pragma once

#include "dsp/delay_line.h"
#include "dsp/smoothed.h"
#include "engine/audioin/delayed_fade_in.h"
#include "engine/audioin/overlap_add_ring.h"

namespace kvnode {

/// Shifts and corrects the pitch of the input by pitch-synchronous overlap-add: grains of two periods are cut one
/// period apart and laid down at the spacing of the new pitch. What is not periodic passes, delayed like the rest.
class HardTuneShifter final : public InputMode {
 public:
  void Prepare(double sampleRate) override;
  void Reset() override;
  void Process(const InputBlock& block) override;
  int Latency() const override { return delay_; }

 private:
  void FollowPitch(const HardTuneSettings& settings, float hz);
  bool UpdateVoicing(bool trackerVoiced);
  float Periodicity() const;
  /// Moves the analysis mark on by whole periods, to the one nearest the delayed position.
  void AdvanceMark(int grainLength, float period);
  void PlaceGrain();
  float SynthesisHop() const;

  float sampleRate_ = 48000, longestPeriod_ = 960;
  int delay_ = 0, holdSamples_ = 0;
  DelayLine input_;
  OverlapAddRing grains_;
  DelayedFadeIn fadeIn_;
  float period_ = 240, ratio_ = 1;
  float wet_ = 0, wetCoefficient_ = 1;
  int holdLeft_ = 0, untilVoicingTest_ = 0;
  bool periodic_ = false;
  double untilGrain_ = 0;
  double now_ = 0, mark_ = 0;  ///< In samples since the reset.
  float markFraction_ = 0;
  bool marked_ = false;
};

}  // namespace kvnode
