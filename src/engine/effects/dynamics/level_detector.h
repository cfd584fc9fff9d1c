#pragma once

#include <array>
#include <span>

#include "engine/effects/dynamics/gain_computer.h"

namespace kvnode {

/// The release time counts to the point where the level has nearly fallen; this many time constants make it up.
inline constexpr float kTimeConstantsPerRelease = 1.608f;

/// How a detector behaves during one chunk. Rates are one-pole coefficients.
struct DetectorTiming {
  CompDetector detector;
  float attack, release, rmsRate;
  bool autoRelease;
  CompVintage vintage;
  float thresholdDb;
  float thresholdPower, upwardThresholdPower;
};

/// One channel of the compressor's detector, in two steps so that the channels can be linked in between.
class LevelDetector {
 public:
  /// Starts at a known level instead of climbing from silence.
  void Prime(float magnitude, float meanSquare);
  /// Gives a newly chosen detector a past: its mean square and power trackers start at the level followed so far,
  /// which a single sample, perhaps at a zero crossing, would misstate; the true-peak history starts at `x`.
  void Restart(float x);

  /// The size of the key signal, by the chosen measure.
  float Rectify(const DetectorTiming& timing, float x);
  /// Applies attack and release.
  DetectedLevel Follow(const DetectorTiming& timing, float magnitude);

 private:
  float TruePeak(float x);
  float ReleaseRate(const DetectorTiming& timing, float db) const;
  DetectedLevel FollowPower(const DetectorTiming& timing, float release, float power);

  float meanSquare_ = 0;
  std::array<float, 3> history_{};  ///< Oldest first.
  float heldDb_ = 0, smoothedDb_ = 0;
  float power_ = 0, powerAbove_ = 0, powerBelow_ = 0;
};

}  // namespace kvnode
