#pragma once

#include "engine/effects/effect_mix.h"
#include "engine/effects/modulation/cycle_phase.h"
#include "engine/effects/modulation/rate_jitter.h"

namespace kvnode {

/// The ratio of the highest frequency of a full sweep to its lowest.
float PhaserSweepRatio(SweepSacred sacred);

/// The frequency around which each channel's stages lie, as the LFO and the level of the input move it.
class PhaserSweep {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Start();
  /// Fills `hz` for a chunk of input.
  void Render(const PhaserSettings& settings, float jitter, StereoSpan input, StereoSpan hz);

  void RestartModulation();
  void Advance(const PhaserSettings& settings, float jitter, int frames);
  /// Moves the clock as Advance does, but at the bare rate.
  void CatchUp(const PhaserSettings& settings, double seconds) {
    MoveClock(settings, Max(settings.rateHz, 0) * seconds);
  }

 private:
  enum class Gliding { Depth, CenterHz, Manual, ThreeD, Ratio, Count };

  /// One channel's view of the LFO.
  struct Side {
    float lastPhase = 0;
    float held = 0;   ///< The random value of this cycle.
    float value = 0;  ///< -1..1
  };

  double NextStep(const PhaserSettings& settings, float jitter, int frames);
  void MoveClock(const PhaserSettings& settings, double cycles);
  float ShapeAt(SweepShape shape, Side& side, float phase);
  void RenderLfo(SweepShape shape, double step, const ChunkRamp& leadCycles, StereoSpan values);
  void BlendWithLevel(const ChunkRamp& manual, StereoSpan input, StereoSpan values);

  double sampleRate_ = 48000;
  GlidingSettings<Gliding> gliding_;
  Smoothed stereoCycles_;

  CyclePhase phase_;
  RateJitter jitter_;
  Xorshift32 random_;
  std::array<Side, 2> sides_;
  bool isFresh_ = true;  ///< The first values are taken at once.

  EnvelopeFollower envelope_;
  OnePole<> levelValue_;
};

}  // namespace kvnode
