#pragma once

#include "base/fixed_vector.h"
#include "dsp/biquad.h"
#include "engine/effects/equalizer/eq_settings.h"

// What the equalizer's settings mean as filters. Pure, so the editor draws its curves from the same designs.
namespace kvnode {

inline constexpr int kMostEqSections = 16;

/// A smaller tilt is none.
inline constexpr float kLeastEqTiltDb = 0.01f;

/// Sections in series; without any it passes the signal.
struct EqDesign {
  FixedVector<BiquadCoefficients, kMostEqSections> sections;
  EqRouting routing = EqRouting::Stereo;

  /// The squared gain at the frequency for which `warp` is sin²(pi * hz / rate).
  double PowerAt(double warp) const;
  float ResponseDb(double hz, double sampleRate) const;
};

EqDesign DesignEqBand(const EqBandSettings& band, double sampleRate);
EqDesign DesignEqTilt(float tiltDb, float pivotHz, double sampleRate);

}  // namespace kvnode
