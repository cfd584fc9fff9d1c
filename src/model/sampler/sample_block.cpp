/*
 * Holds a sample's frames and its chain of half-rate copies. Both constructors clean the frames
 * first, then enter level 0, then let `BuildCopies` make each further level from the one before.
 * The frames lie either in the two vectors, with only the copies in `storage_`, or all together in
 * `storage_`. `LevelCountFor` and `FloatsFrom` settle the layout for allocation, building and
 * destruction alike, so these must agree on it.
 */
#include "model/sampler/sample_block.h"

#include <algorithm>
#include <cmath>

#include "model/sampler/memory_release.h"
#include "model/sampler/sample_decimation.h"

namespace kvnode {
namespace {

// A level with fewer frames than this gets no further copy.
constexpr int kShortestDecimatedSource = 64;

void ZeroNonFinite(std::span<float> frames) {
  std::ranges::replace_if(
      frames, [](float frame) { return !std::isfinite(frame); }, 0.f);
}

}  // namespace

SampleFrames::SampleFrames(std::int64_t frames, bool stereo)
    : frames_(frames),
      stereo_(stereo),
      // Not set to zero: the decoder writes every frame, and the copies are made after it.
      storage_(std::make_unique_for_overwrite<float[]>(
          static_cast<std::size_t>(SampleBlock::FloatsFrom(0, frames, stereo)))) {}

SampleBlock::SampleBlock(std::vector<float> left, std::vector<float> right, Copies copies) {
  ZeroNonFinite(left);
  ZeroNonFinite(right);
  // An empty right channel is what marks the sample as mono.
  if (right.size() != left.size() || right == left) right = std::vector<float>();
  left_ = std::move(left);
  right_ = std::move(right);
  // The level's spans point into the members, so the vectors must be moved there first.
  levels_.push_back({left_, right_});
  const int levelCount = copies == Copies::Build ? LevelCountFor(std::ssize(left_)) : 1;
  if (levelCount == 1) return;
  storage_ = std::make_unique_for_overwrite<float[]>(
      static_cast<std::size_t>(FloatsFrom(1, std::ssize(left_), !right_.empty())));
  BuildCopies(levelCount, storage_.get());
}

SampleBlock::SampleBlock(SampleFrames frames) {
  ZeroNonFinite(frames.Left());
  ZeroNonFinite(frames.Right());
  if (frames.stereo_ && std::ranges::equal(frames.Left(), frames.Right())) {
    // Rare: both channels the same. The room for the second is not kept.
    SampleFrames mono(frames.frames_, false);
    std::ranges::copy(frames.Left(), mono.Left().begin());
    frames = std::move(mono);
  }
  // Read only now, since `frames` may just have been replaced by its mono version.
  const std::int64_t count = frames.frames_;
  storage_ = std::move(frames.storage_);
  levels_.push_back({{storage_.get(), static_cast<std::size_t>(count)},
                     {storage_.get() + count, frames.stereo_ ? static_cast<std::size_t>(count) : 0u}});
  // The copies start right behind the one or two channels of frames; the constructor of
  // `SampleFrames` has sized the room for both.
  BuildCopies(LevelCountFor(count), storage_.get() + (frames.stereo_ ? 2 : 1) * count);
}

SampleBlock::~SampleBlock() {
  // An empty `left_` means that the frames are in `storage_` too, so the count starts at level 0.
  // This needs `levels_`, which is cleared further down.
  const std::size_t stored =
      storage_ ? static_cast<std::size_t>(FloatsFrom(left_.empty() ? 0 : 1, FrameCount(), IsStereo())) : 0;
  // Below 256 KiB, which is 65536 floats, the members free themselves as usual.
  if ((stored + left_.size() + right_.size()) * sizeof(float) < MemoryRelease::kSmallest) return;
  levels_.clear();
  const auto release = [](auto& owner, float* data, std::size_t floats) {
    // Moving a vector or `unique_ptr` hands over the same buffer, so `data` stays valid for the
    // new owner.
    if (data) MemoryRelease::Later(std::move(owner), {data, floats});
  };
  release(storage_, storage_.get(), stored);
  release(left_, left_.data(), left_.size());
  release(right_, right_.data(), right_.size());
}

void SampleBlock::BuildCopies(int levelCount, float* room) {
  levels_.reserve(levelCount);
  while (LevelCount() < levelCount) {
    const Level& before = levels_.back();
    const std::size_t size = before.left.size() / 2;
    const std::span<float> left(room, size);
    const std::span<float> right(room + size, before.right.empty() ? 0 : size);
    // Left and right of one level lie side by side: from 1000 stereo frames, level 1 takes 500 +
    // 500 floats and level 2 starts 1000 floats on.
    room += size + right.size();
    DecimateHalfBand(before.left, left);
    if (!right.empty()) DecimateHalfBand(before.right, right);
    levels_.push_back({left, right});
  }
}

int SampleBlock::LevelCountFor(std::int64_t frames) {
  int count = 1;
  // 200 frames give three levels, of 200, 100 and 50. The limit of six is reached from 1024 frames
  // on.
  for (; count < kMaxLevels && frames >= kShortestDecimatedSource; frames /= 2) ++count;
  return count;
}

std::int64_t SampleBlock::FloatsFrom(int from, std::int64_t frames, bool stereo) {
  const int levelCount = LevelCountFor(frames);
  std::int64_t floats = 0;
  // For 200 stereo frames, `from` 0 gives 2 * (200 + 100 + 50) = 700 floats and `from` 1 gives
  // 300.
  for (int level = 0; level < levelCount; ++level, frames /= 2)
    if (level >= from) floats += (stereo ? 2 : 1) * frames;
  return floats;
}

}  // namespace kvnode
