#pragma once

#include "dsp/float8.h"
#include "dsp/grain_window.h"
#include "model/table_sample_source.h"

namespace kvnode {

/// The sum of some grains over a few frames. Each vector holds eight consecutive samples.
struct GrainRun {
  static constexpr int kMostFrames = 64;

  int frames = 0;
  std::array<Float8, kMostFrames / kLanes> left{}, right{};
};

/// One windowed stretch of a source. Places are in frames of the source's first level.
struct Grain {
  const SampleLevel* level = nullptr;
  /// It never reads outside these.
  double regionStart = 0, regionEnd = 0;
  double place = 0;
  float rate = 1;             ///< Frames per sample; negative in reverse.
  float length = 1, age = 0;  ///< Samples.
  float leftGain = 1, rightGain = 1;

  bool HasEnded() const { return age >= length; }
  /// Adds the grain's next frames to the run, and moves on by them.
  void AddTo(GrainRun& run, GrainWindowType window);
};

}  // namespace kvnode
