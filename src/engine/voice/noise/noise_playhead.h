#pragma once

#include "engine/voice/noise/noise_sample_reader.h"

namespace kvnode {

/// The "Noise Sample Mode" choices.
enum class NoisePlayMode { Off, Loop, OneShot, Reverse, LoopReverse, PingPong };

/// The part of the noise sample that is played, in frames.
struct NoiseRegion {
  double start = 0, end = 0;
  double lastFrame = 0;  ///< Of the whole sample.

  bool operator==(const NoiseRegion&) const = default;
};

/// One lane's way through the noise sample. The reverse modes are the forward ones in a mirror: the playhead always
/// runs up through its region, and reads the sample from its other end.
class NoisePlayhead {
 public:
  /// `offset`, 0 to 1, is how far into the region it begins.
  void Start(NoisePlayMode mode, const NoiseRegion& region, float offset);
  /// A loop takes a new region only once the playhead is inside it, so that it never jumps.
  void FollowRegion(const NoiseRegion& region);

  /// `speed` is in frames per sample.
  NoiseFrame Next(const NoiseSampleReader& reader, double speed);
  bool IsFinished() const { return finished_; }

 private:
  bool IsMirrored() const { return mode_ == NoisePlayMode::Reverse || mode_ == NoisePlayMode::LoopReverse; }
  bool IsLoop() const { return mode_ == NoisePlayMode::Loop || mode_ == NoisePlayMode::LoopReverse; }
  NoiseRegion Oriented(const NoiseRegion& region) const;
  NoiseFrame Read(const NoiseSampleReader& reader, double position) const;
  NoiseFrame NextLooped(const NoiseSampleReader& reader, double speed);
  NoiseFrame NextOnce(const NoiseSampleReader& reader, double speed);
  NoiseFrame NextPingPong(const NoiseSampleReader& reader, double speed);

  NoisePlayMode mode_ = NoisePlayMode::Off;
  NoiseRegion region_;
  double position_ = 0;
  int direction_ = 1;
  int endFadeLeft_ = 0;
  bool finished_ = true;
};

}  // namespace kvnode
