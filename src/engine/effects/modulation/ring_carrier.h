#pragma once

#include "engine/effects/modulation/cycle_phase.h"
#include "engine/effects/modulation/modulation_fx_settings.h"

namespace kvnode {

/// The oscillators of the ring modulator: up to three partials, two subharmonics and a bell partial, all locked to one
/// base frequency.
class RingCarrier {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Restart() { phases_ = {}; }
  void Select(RingSacred sacred, RingShape shape);
  /// Sets the base frequency, limited so that the lowest partial does not alias.
  void Tune(float hz);
  void Advance(double samples);

  /// The mean of the partials, each `offset` cycles ahead.
  float Partials(float offset) const;
  float Subharmonics() const;
  float Bell() const;
  /// Falls from 1 to 0 as the bell partial nears the top of the spectrum.
  float BellPresence() const { return Presence(kBell); }
  float BasePhase() const { return phases_[kBase].Value(); }

 private:
  enum Oscillator { kFirst, kSecond, kThird, kSubOctave, kSubTwelfth, kBell, kBase, kNumOscillators };

  float Wave(int oscillator, float offset = 0) const;
  float Presence(int oscillator) const;

  double sampleSeconds_ = 0;
  float highestHz_ = 0;
  RingShape shape_ = RingShape::Sine;
  int partials_ = 1;
  float hz_ = 0;
  std::array<float, kNumOscillators> ratios_{};
  std::array<CyclePhase, kNumOscillators> phases_;
};

}  // namespace kvnode
