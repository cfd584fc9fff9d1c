#pragma once

#include <algorithm>

#include "base/relaxed.h"

/// How much of its real time the rendering takes. The audio thread adds to it; any thread may read. Nothing asks for
/// the times of single sub-blocks, so none are kept beyond the longest.
struct ProcessingLoad {
  Relaxed<float> average;  ///< Percent of one core.
  Relaxed<float> peak;     ///< The same, falling slowly.
  Relaxed<int> overrunCount;
  Relaxed<float> maxBlockMillis;

  void AddSubBlock(double secondsTaken, double secondsRendered) {
    constexpr double kHighestPercent = 999;
    constexpr float kAverageWeight = 0.15f, kPeakDecay = 0.995f;
    const auto percent = static_cast<float>(std::min(100 * secondsTaken / secondsRendered, kHighestPercent));
    average = average + kAverageWeight * (percent - average);
    peak = std::max(percent, peak * kPeakDecay);
    if (percent > 100) overrunCount.Add(1);
    maxBlockMillis = std::max<float>(maxBlockMillis, static_cast<float>(1000 * secondsTaken));
  }
};
