#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kvnode {

/// Room for a sample's frames and for all its copies at lower rates in one allocation, which a decoder fills in place
/// before a `SampleBlock` is made of it: a big instrument's load then asks the system for one block of memory a
/// sample rather than one for each channel of each copy.
class SampleFrames {
 public:
  SampleFrames(std::int64_t frames, bool stereo);

  /// The frames to fill; `Right` is empty for one channel.
  std::span<float> Left() { return {storage_.get(), static_cast<std::size_t>(frames_)}; }
  std::span<float> Right() { return {storage_.get() + frames_, stereo_ ? static_cast<std::size_t>(frames_) : 0u}; }

 private:
  friend class SampleBlock;

  std::int64_t frames_;
  bool stereo_;
  std::unique_ptr<float[]> storage_;
};

/// Decoded audio for the sampler, with copies at lower rates for playing it high. Immutable, so any thread may read
/// it and any number of zones share it; build it off the audio thread.
class SampleBlock {
 public:
  static constexpr int kMaxLevels = 6;
  enum class Copies { Build, None };

  /// Mono unless `right` is as long as `left` and differs from it: a voice reads both channels at one position, so a
  /// right channel of another length has no frames to pair with. Frames that are not finite become 0.
  explicit SampleBlock(std::vector<float> left, std::vector<float> right = {}, Copies copies = Copies::Build);
  /// The same of frames decoded in place; the copies go into the room left for them.
  explicit SampleBlock(SampleFrames frames);
  /// The frames and copies of a big sample are freed on the release thread (see `MemoryRelease`).
  ~SampleBlock();
  SampleBlock(const SampleBlock&) = delete;
  SampleBlock& operator=(const SampleBlock&) = delete;

  bool IsStereo() const { return !levels_[0].right.empty(); }
  std::int64_t FrameCount() const { return std::ssize(levels_[0].left); }

  /// Level n holds the sample at 1 / 2^n of its rate.
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  std::span<const float> Left(int level = 0) const { return levels_[level].left; }
  /// The left channel of a mono sample.
  std::span<const float> Right(int level = 0) const { return IsStereo() ? levels_[level].right : Left(level); }

  /// The levels that a sample of that length gets.
  static int LevelCountFor(std::int64_t frames);
  /// How many floats a sample's copies take, both channels of a stereo one, from level `from` on.
  static std::int64_t FloatsFrom(int from, std::int64_t frames, bool stereo);

 private:
  struct Level {
    std::span<const float> left, right;
  };

  /// Lays the copies out from `room` on and makes them, each of the level before.
  void BuildCopies(int levelCount, float* room);

  std::vector<float> left_, right_;   ///< The frames, when they came as channels of their own.
  std::unique_ptr<float[]> storage_;  ///< The copies, and the frames when they were decoded in place.
  std::vector<Level> levels_;
};

using SampleBlockRef = std::shared_ptr<const SampleBlock>;

}  // namespace kvnode
