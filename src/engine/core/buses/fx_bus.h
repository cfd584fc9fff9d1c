#pragma once

#include <cstdint>

#include "engine/effects/fx_rack.h"

namespace kvnode {

/// Below this a bus counts its input or output as silence.
inline constexpr float kBusSilence = 1e-6f;

/// Fades out an output that fails to decay while nothing feeds it, such as a feedback loop at unity. Audio thread.
class TailWatchdog {
 public:
  void Prepare(double sampleRate);
  void Reset();
  /// Takes the output that silent input gave, and fades it when need be. True once a fade has ended.
  bool Watch(StereoSpan output, float peak);

 private:
  int windowFrames_ = 1, fadeFrames_ = 1;
  int watchedFrames_ = 0;
  int fadeLeft_ = 0;
  float peak_ = 0;
  float previousPeak_ = -1;  ///< Negative during the first window.
};

/// An effects rack that sleeps once its input and its tails are silent.
class FxBus {
 public:
  explicit FxBus(FxRack::Role role = FxRack::Role::Source) : rack_(role) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, int maxBlockFrames = kAssumedMaxBlockFrames);

  // Audio thread.
  /// Cuts every tail.
  void Reset();
  /// In place. A sleeping bus leaves the audio as it came, and wakes in the block that brings sound.
  void Run(const FxParams& params, const FxContext& context, StereoSpan audio);
  bool IsAsleep() const { return asleep_; }

  FxRack& Rack() { return rack_; }
  const FxRack& Rack() const { return rack_; }

 private:
  bool HasRungOut(const FxParams& params, const FxContext& context) const;

  FxRack rack_;
  TailWatchdog watchdog_;
  double sampleRate_ = 44100;
  int64_t silentFrames_ = 0;  ///< Of both input and output.
  bool asleep_ = true;
};

}  // namespace kvnode
