#pragma once

#include <array>
#include <optional>
#include <span>

namespace kvnode {

inline constexpr int kMaxLpcOrder = 32;

/// An all-pole model of a sound in lattice form. The default is silence.
struct LpcModel {
  int order = 0;
  float gain = 0;                                 ///< The RMS of what the model cannot predict.
  std::array<float, kMaxLpcOrder> reflections{};  ///< 0 from `order` on.
};

/// Models one windowed frame, with its resonances widened a little. Nothing when the result would be unstable.
std::optional<LpcModel> AnalyseLpcFrame(std::span<const float> frame, int order, double sampleRate);

}  // namespace kvnode
