#pragma once

#include <array>
#include <span>
#include <vector>

// The 39-tap half-band filter behind the sampler's octave copies, be they stored or made while streaming.
namespace kvnode {

/// Frames that the filter reads on either side of its centre.
inline constexpr int kDecimationReach = 19;

/// One frame at half the rate, from `centre[-kDecimationReach]` to `centre[kDecimationReach]`.
inline float DecimatedFrame(const float* centre) {
  constexpr float kCentreTap = 0.4999908f;
  constexpr std::array kOddTaps{0.31502041f, -0.0966005f, 0.0489205f,  -0.0269025f, 0.0145465f,
                                -0.0073469f, 0.0033107f,  -0.0012479f, 0.0003435f,  -0.0000392f};
  float sum = kCentreTap * centre[0];
  for (int k = 0; k < static_cast<int>(kOddTaps.size()); ++k)
    sum += kOddTaps[k] * (centre[-2 * k - 1] + centre[2 * k + 1]);
  return sum;
}

/// Half as many frames, rounded down; frame i stands where frame 2i stood. The edge frames count as repeated.
std::vector<float> DecimateHalfBand(std::span<const float> frames);

}  // namespace kvnode
