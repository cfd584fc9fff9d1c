#include "model/sampler/sample_block.h"

#include <algorithm>
#include <cmath>

#include "model/sampler/sample_decimation.h"

namespace kvnode {
namespace {

constexpr int kShortestDecimatedSource = 64;

void ZeroNonFinite(std::vector<float>& frames) {
  std::ranges::replace_if(
      frames, [](float frame) { return !std::isfinite(frame); }, 0.f);
}

}  // namespace

SampleBlock::SampleBlock(std::vector<float> left, std::vector<float> right, Copies copies) {
  ZeroNonFinite(left);
  ZeroNonFinite(right);
  if (right.size() != left.size() || right == left) right = std::vector<float>();
  const int levelCount = copies == Copies::Build ? LevelCountFor(std::ssize(left)) : 1;
  levels_.push_back({std::move(left), std::move(right)});
  while (LevelCount() < levelCount)
    levels_.push_back({DecimateHalfBand(levels_.back().left), DecimateHalfBand(levels_.back().right)});
}

int SampleBlock::LevelCountFor(std::int64_t frames) {
  int count = 1;
  for (; count < kMaxLevels && frames >= kShortestDecimatedSource; frames /= 2) ++count;
  return count;
}

}  // namespace kvnode
