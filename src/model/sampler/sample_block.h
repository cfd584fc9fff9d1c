#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kvnode {

/// Decoded audio for the sampler, with copies at lower rates for playing it high. Immutable, so any thread may read
/// it and any number of zones share it; build it off the audio thread.
class SampleBlock {
 public:
  static constexpr int kMaxLevels = 6;
  enum class Copies { Build, None };

  /// Mono unless `right` is as long as `left` and differs from it: a voice reads both channels at one position, so a
  /// right channel of another length has no frames to pair with. Frames that are not finite become 0.
  explicit SampleBlock(std::vector<float> left, std::vector<float> right = {}, Copies copies = Copies::Build);

  bool IsStereo() const { return !levels_[0].right.empty(); }
  std::int64_t FrameCount() const { return std::ssize(levels_[0].left); }

  /// Level n holds the sample at 1 / 2^n of its rate.
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  std::span<const float> Left(int level = 0) const { return levels_[level].left; }
  /// The left channel of a mono sample.
  std::span<const float> Right(int level = 0) const { return IsStereo() ? levels_[level].right : Left(level); }

  /// The levels that a sample of that length gets.
  static int LevelCountFor(std::int64_t frames);

 private:
  struct Level {
    std::vector<float> left, right;
  };

  std::vector<Level> levels_;
};

using SampleBlockRef = std::shared_ptr<const SampleBlock>;

}  // namespace kvnode
