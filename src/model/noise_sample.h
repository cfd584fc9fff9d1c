#pragma once

#include <span>
#include <string>
#include <vector>

/// The sample that the noise generator plays, with copies at lower rates for playing it high. Immutable, so any thread
/// may read it; build it off the audio thread.
class NoiseSampleBuf {
 public:
  static constexpr int kMaxLevels = 5;

  /// The sample is mono unless `right` is as long as `left` and differs from it. Frames that are not finite become 0,
  /// and a rate that is not positive 48 kHz.
  NoiseSampleBuf(std::vector<float> left, std::vector<float> right, double sampleRate, std::string name);

  const std::string& Name() const { return name_; }
  double SampleRate() const { return sampleRate_; }
  int FrameCount() const { return static_cast<int>(levels_[0].left.size()); }
  bool IsStereo() const { return !levels_[0].right.empty(); }

  /// Level n holds the sample at 1 / 2^n of its rate.
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  std::span<const float> Left(int level = 0) const { return levels_[level].left; }
  /// The left channel of a mono sample.
  std::span<const float> Right(int level = 0) const { return IsStereo() ? levels_[level].right : Left(level); }

 private:
  struct Level {
    std::vector<float> left, right;
  };

  void BuildDecimations();

  std::vector<Level> levels_;
  double sampleRate_;
  std::string name_;
};
