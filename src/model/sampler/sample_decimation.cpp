#include "model/sampler/sample_decimation.h"

#include <algorithm>
#include <cstdint>

namespace kvnode {
namespace {

constexpr int kOddTapCount = static_cast<int>(kDecimationOddTaps.size());
/// Frames made in one pass over the taps: few enough for the pieces of the source to stay in the first cache.
constexpr int kPieceFrames = 1024;

float DecimatedNearEdge(std::span<const float> frames, std::int64_t centre) {
  std::array<float, 2 * kDecimationReach + 1> taps;
  for (int k = 0; k < std::ssize(taps); ++k)
    taps[k] = frames[std::clamp<std::int64_t>(centre + k - kDecimationReach, 0, std::ssize(frames) - 1)];
  return DecimatedFrame(&taps[kDecimationReach]);
}

/// Frames [first, first + count) of the half-rate copy, all of whose taps lie inside `frames`. The even source frames
/// and the odd ones are taken apart first, so that each tap is one pass over neighbouring frames, which the compiler
/// runs eight at a time; every frame still adds its taps in the order of `DecimatedFrame`.
void DecimatePiece(std::span<const float> frames, std::int64_t first, int count, float* half) {
  std::array<float, kPieceFrames> even;
  std::array<float, kPieceFrames + 2 * kOddTapCount - 1> odd;  // odd[j] is frame 2 (first + j - kOddTapCount) + 1
  const float* source = &frames[2 * first];
  for (int i = 0; i < count; ++i) even[i] = source[2 * i];
  const float* oddSource = source + 1 - 2 * kOddTapCount;
  for (int j = 0; j < count + 2 * kOddTapCount - 1; ++j) odd[j] = oddSource[2 * j];
  for (int i = 0; i < count; ++i) half[i] = kDecimationCentreTap * even[i];
  for (int k = 0; k < kOddTapCount; ++k) {
    const float tap = kDecimationOddTaps[k];
    const float* before = &odd[kOddTapCount - 1 - k];  // frame 2i - 2k - 1
    const float* after = &odd[kOddTapCount + k];       // frame 2i + 2k + 1
    for (int i = 0; i < count; ++i) half[i] += tap * (before[i] + after[i]);
  }
}

}  // namespace

std::vector<float> DecimateHalfBand(std::span<const float> frames) {
  std::vector<float> half(frames.size() / 2);
  DecimateHalfBand(frames, half);
  return half;
}

void DecimateHalfBand(std::span<const float> frames, std::span<float> half) {
  const std::int64_t size = std::ssize(frames), count = std::ssize(half);
  // Frames whose taps all lie inside: from centre 2i >= reach to 2i + reach < size.
  const std::int64_t insideFrom = std::min(count, std::int64_t{(kDecimationReach + 1) / 2});
  const std::int64_t insideTo = std::max(insideFrom, std::min(count, (size - kDecimationReach + 1) / 2));
  for (std::int64_t i = 0; i < insideFrom; ++i) half[i] = DecimatedNearEdge(frames, 2 * i);
  for (std::int64_t i = insideFrom; i < insideTo; i += kPieceFrames)
    DecimatePiece(frames, i, static_cast<int>(std::min<std::int64_t>(kPieceFrames, insideTo - i)), &half[i]);
  for (std::int64_t i = insideTo; i < count; ++i) half[i] = DecimatedNearEdge(frames, 2 * i);
}

}  // namespace kvnode
