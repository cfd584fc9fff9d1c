#pragma once

#include "dsp/biquad.h"
#include "engine/core/settings/osc_settings.h"
#include "engine/voice/lanes.h"

namespace kvnode {

/// The low shelf, peak and high shelf of one oscillator, with settings of its own for every lane. Audio thread.
class OscEq {
 public:
  void Prepare(double sampleRate);
  /// Makes the lane flat and silent.
  void ResetLane(int lane);
  /// Settings that are not finite are ignored.
  void SetBands(int lane, const OscEqSettings& settings);
  void Process(int frames, SourceRun& run);

 private:
  struct Band {
    Float8 b0 = 1.0f, b1{}, b2{}, a1{}, a2{};
    LaneSet lanes;  // Those that are not flat.
    BiquadState<Float8> left, right;
  };

  void SetBand(Band& band, int lane, BiquadType type, float hz, float q, float gainDb) const;

  float sampleRate_ = 48000;
  std::array<OscEqSettings, kGroupLanes> settings_;
  std::array<Band, 3> bands_;
};

}  // namespace kvnode
