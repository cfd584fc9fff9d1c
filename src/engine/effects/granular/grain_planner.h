#pragma once

#include "dsp/xorshift.h"
#include "engine/effects/granular/grain_cloud.h"
#include "engine/effects/space/space_settings.h"

namespace kvnode {

/// How far back the granular effect reaches.
inline constexpr double kGranularMemorySeconds = 5.4613333;

/// Decides when the grains of the granular effect start, and what each of them plays.
class GrainPlanner {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, int recordingFrames);

  // Audio thread.
  void Restart() { state_ = {}; }
  /// Moves on by up to `frames` samples and returns how many passed before the one on which a grain is due; that one
  /// has then passed too. `frames` when none is due.
  int AdvanceToNextGrain(const GranularFxSettings& settings, int frames);
  PlannedGrain Plan(const GranularFxSettings& settings);

 private:
  struct State {
    Xorshift32 random{0xA5A5BEEF};
    double sinceLastGrain = 0;  ///< In samples.
    float sprayFactor = -1;     ///< Of the running interval; negative until it is drawn.
    unsigned grainCount = 0;
    double scanOffset = 0;  ///< In samples.
    double wobblePhase = 0;
  };

  float Uniform();
  float SprayFactor(float spray) { return (Uniform() - 0.5f) * Clamp01(spray) + 1; }
  double Interval(const GranularFxSettings& settings);
  double GrainFrames(const GranularFxSettings& settings) const;
  double PositionRange(const GranularFxSettings& settings) const;
  float DrawSpeed(const GranularFxSettings& settings);
  float DrawPan(const GranularFxSettings& settings);

  double sampleRate_ = 48000;
  int recordingFrames_ = 0;
  State state_;
};

}  // namespace kvnode
