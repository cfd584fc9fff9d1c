#include "model/sampler/sample_decimation.h"

#include <algorithm>
#include <cstdint>

namespace kvnode {
namespace {

float DecimatedNearEdge(std::span<const float> frames, std::int64_t centre) {
  std::array<float, 2 * kDecimationReach + 1> taps;
  for (int k = 0; k < std::ssize(taps); ++k)
    taps[k] = frames[std::clamp<std::int64_t>(centre + k - kDecimationReach, 0, std::ssize(frames) - 1)];
  return DecimatedFrame(&taps[kDecimationReach]);
}

}  // namespace

std::vector<float> DecimateHalfBand(std::span<const float> frames) {
  std::vector<float> half(frames.size() / 2);
  for (std::int64_t i = 0; i < std::ssize(half); ++i) {
    const std::int64_t centre = 2 * i;
    const bool inside = centre >= kDecimationReach && centre + kDecimationReach < std::ssize(frames);
    half[i] = inside ? DecimatedFrame(&frames[centre]) : DecimatedNearEdge(frames, centre);
  }
  return half;
}

}  // namespace kvnode
