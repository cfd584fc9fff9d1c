#pragma once

#include "dsp/delay_line.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/modulation/rotor_lfo.h"

namespace kvnode {

/// One turning horn of the rotary speaker. Its distance from the listener sets its delay and level, its bearing its
/// place between the channels.
class Rotor {
 public:
  /// What the rotors of one speaker have in common during a chunk.
  struct Cabinet {
    ChunkRamp width, doppler;
    std::int64_t samplesIntoPhrase;
    Xorshift32& random;
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, float radiusMetres);

  // Audio thread.
  void Start();
  /// Adds the sound of a mono band to `output`.
  void Process(const RotorSettings& settings, const Cabinet& cabinet, const float* band, StereoSpan output);
  void RestartModulation(double phase, Xorshift32& random) { lfo_.Restart(phase, random); }
  void Advance(const RotorSettings& settings, int count, Xorshift32& random);

 private:
  enum class Gliding { RateHz, Depth, Level, Count };

  /// Each of these moves at a limited pace.
  struct Pose {
    float onset;     ///< 0..1: the share of the depth that has set in.
    float nearness;  ///< 0..1
    float bearing;   ///< 0..1, from left to right.
    float delay;     ///< Samples.
  };

  float OnsetGain(const RotorSettings& settings, std::int64_t samplesIntoPhrase) const;

  double sampleRate_ = 48000;
  float diameterSamples_ = 0;
  GlidingSettings<Gliding> gliding_;
  RotorLfo lfo_;
  DelayLine line_;
  Pose pose_{};
  bool isFresh_ = true;  ///< The first pose is taken at once.
};

}  // namespace kvnode
