#pragma once

#include <array>

#include "engine/effects/effect_mix.h"

namespace kvnode {

/// The delay's tone filter across one chunk. Every type is a blend of the input and two cascaded one-poles.
struct DelayToneCurve {
  float coefficient;
  ChunkRamp inputGain, firstPoleGain, secondPoleGain;
};

/// The memory of one such filter, for floats or lanes.
template <class T = float>
struct DelayToneState {
  OnePole<T> first, second;

  T Process(const DelayToneCurve& curve, int index, T x) {
    const T once = first.LowPass(x, curve.coefficient), twice = second.LowPass(once, curve.coefficient);
    return x * curve.inputGain(index) + once * curve.firstPoleGain(index) + twice * curve.secondPoleGain(index);
  }
};

/// Lets the cutoff glide and crossfades between the types.
class DelayTone {
 public:
  void Prepare(double sampleRate);
  /// The next settings are taken at once.
  void Reset();
  DelayToneCurve Next(const DelaySettings& settings, int frames);

 private:
  enum class Share { HighPass, BandPass, Count };

  void Design(float hz);

  double sampleRate_ = 48000;
  SmoothedHz cutoff_;
  GlidingSettings<Share> shares_;
  float designedHz_ = 0;
  float coefficient_ = 1;
  float bandPassMakeUp_ = 1;
};

}  // namespace kvnode
