#pragma once

#include <array>

#include "dsp/one_pole.h"
#include "dsp/stereo_span.h"
#include "engine/sampler/sampler_context.h"

// The small stages of the sampler's bus. Audio thread.
namespace kvnode {

/// Adds a share of what lies above or below a corner: every shelf and high-pass of the bus is one of these.
class ToneShelf {
 public:
  void Reset() { open_ = false; }
  /// The output is x + lows * lowPass(x) + highs * (x - lowPass(x)). Both at 0 cost nothing.
  void Process(float coefficient, float lows, float highs, StereoSpan audio);

 private:
  std::array<OnePole<float>, 2> lowPass_;
  bool open_ = false;
};

/// Rides the level towards one peak value, by at most 12 dB upwards.
class AutoLevel {
 public:
  void Prepare(double sampleRate);
  void Reset() { envelope_ = 0; }
  void Process(StereoSpan audio);

 private:
  float attack_ = 1, release_ = 1, envelope_ = 0;
};

/// The short dull thud of keys, dampers and pedals.
class MechanicalNoise {
 public:
  void Prepare(double sampleRate);
  void Reset();
  void Strike(float level) { level_ = Max(level_, level); }
  void AddTo(StereoSpan audio);

 private:
  float coefficient_ = 1, decay_ = 0, level_ = 0;
  SamplerRandom random_;
  std::array<OnePole<float>, 2> lowPass_;
};

/// The corner of the mechanical noise and of the soft pedal.
inline constexpr float kMuffledHz = 1704;

/// Passes what is within ±0.9, and bends the rest into ±1, sample by sample.
void SoftLimit(StereoSpan audio);

}  // namespace kvnode
