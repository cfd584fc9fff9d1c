#pragma once

#include "dsp/smoothed.h"

namespace kvnode {

/// A straight line across one chunk: its last sample has the value `to`.
class ChunkRamp {
 public:
  ChunkRamp(float from, float to, int frames) : from_(from), to_(to), step_((to - from) / static_cast<float>(frames)) {}

  float operator()(int index) const { return from_ + step_ * static_cast<float>(index + 1); }
  float From() const { return from_; }
  float To() const { return to_; }
  bool IsAlways(float value) const { return from_ == value && to_ == value; }
  /// The ramp between the two ends converted by `convert`.
  template <class Convert>
  ChunkRamp Converted(Convert convert, int frames) const {
    const float from = convert(from_);
    return {from, to_ == from_ ? from : convert(to_), frames};
  }

 private:
  float from_, to_, step_;
};

/// A frequency that glides at an even pace in octaves. The first target after a reset is taken at once.
class SmoothedHz {
 public:
  void Prepare(double seconds, double sampleRate) {
    octaves_.Prepare(seconds, sampleRate);
    Reset();
  }
  void Reset() {
    octaves_.Reset();
    targetHz_ = 0;
  }
  /// `hz` must be above 0.
  void SetTarget(float hz) {
    if (hz == targetHz_) return;
    targetHz_ = hz;
    octaves_.SetTarget(std::log2(hz));
  }
  float Advance(int samples) {
    octaves_.Advance(samples);
    return Value();
  }

  float Value() const { return Settled() ? targetHz_ : std::exp2(octaves_.Value()); }
  bool Settled() const { return octaves_.Settled(); }

 private:
  Smoothed octaves_;
  float targetHz_ = 0;
};

/// Moves a `Smoothed` or a `SmoothedHz` one chunk towards `target` and returns the way it went.
template <class Smoother>
ChunkRamp Glide(Smoother& value, float target, int frames) {
  value.SetTarget(target);
  const float from = value.Value();
  return {from, value.Advance(frames), frames};
}

}  // namespace kvnode
