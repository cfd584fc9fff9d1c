#pragma once

#include <span>
#include <vector>

namespace kvnode {

inline constexpr int kHalfbandFirTaps = 63;

/// A Blackman-windowed half-band low-pass with unit gain at DC.
std::span<const float, kHalfbandFirTaps> HalfbandFirKernel();

/// A copy at half the rate, without delay: frame i stands where frame 2i stood. The edge frames count as repeated.
/// Allocates, so it is not for the audio thread.
std::vector<float> DecimateByTwo(std::span<const float> frames);

}  // namespace kvnode
