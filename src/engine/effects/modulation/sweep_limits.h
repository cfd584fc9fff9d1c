#pragma once

#include "dsp/scalar.h"

// What the chorus, the flanger and the phaser do to keep their sweeps from jumping.
namespace kvnode {

/// A delay that is being set moves by at most this many samples a sample, which bends the pitch by a semitone.
inline constexpr float kMostDelayStep = 0.0595f;

inline constexpr float kMostDelayFeedback = 0.95f;

/// The most that an LFO value may change in a sample: twice the steepest slope of a sine at that rate.
inline float SweepSlewStep(double cyclesPerSample) { return static_cast<float>(2 * kTwoPi * cyclesPerSample); }

}  // namespace kvnode
