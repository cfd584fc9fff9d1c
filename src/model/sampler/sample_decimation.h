#pragma once

#include <array>
#include <span>
#include <vector>

// The 39-tap half-band filter behind the sampler's octave copies, be they stored or made while streaming.
namespace kvnode {

/// Frames that the filter reads on either side of its centre.
inline constexpr int kDecimationReach = 19;

inline constexpr float kDecimationCentreTap = 0.4999908f;
/// The taps at odd distances 1, 3, 5 ... from the centre; those at even distances are 0.
inline constexpr std::array kDecimationOddTaps{0.31502041f, -0.0966005f, 0.0489205f,  -0.0269025f, 0.0145465f,
                                               -0.0073469f, 0.0033107f,  -0.0012479f, 0.0003435f,  -0.0000392f};

/// One frame at half the rate, from `centre[-kDecimationReach]` to `centre[kDecimationReach]`.
inline float DecimatedFrame(const float* centre) {
  float sum = kDecimationCentreTap * centre[0];
  for (int k = 0; k < static_cast<int>(kDecimationOddTaps.size()); ++k)
    sum += kDecimationOddTaps[k] * (centre[-2 * k - 1] + centre[2 * k + 1]);
  return sum;
}

/// Half as many frames, rounded down; frame i stands where frame 2i stood. The edge frames count as repeated. Each
/// frame is `DecimatedFrame` of its centre to the bit, however many are made at once.
std::vector<float> DecimateHalfBand(std::span<const float> frames);
/// The same into `half`, which holds `frames.size() / 2` frames.
void DecimateHalfBand(std::span<const float> frames, std::span<float> half);

}  // namespace kvnode
