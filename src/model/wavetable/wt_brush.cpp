/*
 * Applies one brush dab to the rectangle around its centre, cut off at the table's edges. Raise,
 * Lower and Noise add a weighted amount to each sample in place. The other modes pull samples
 * towards a target, whose means come from a copy taken before the first write, so that the order
 * of visiting does not matter.
 */
#include "model/wavetable/wt_brush.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// At 2.5 radii the weight is exp(-6.25), about 0.002, so the cut at the rectangle's edge leaves
// hardly a step.
constexpr float kReach = 2.5f;
constexpr float kRaiseAmount = 0.1f, kBlendAmount = 0.45f;

// Sums of the rectangle's values up to each point, for box averages in constant time.
class SummedArea {
 public:
  // Row 0 and column 0 stay zero, so a box that touches the upper or left edge needs no special
  // case in Mean.
  SummedArea(const std::vector<float>& values, int rows, int columns) : columns_(columns + 1) {
    sums_.assign(static_cast<std::size_t>(rows + 1) * columns_, 0.0);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        At(r + 1, c + 1) = values[static_cast<std::size_t>(r) * columns + c] + At(r, c + 1) + At(r + 1, c) - At(r, c);
  }
  /// Mean of rows r0..r1 and columns c0..c1, inclusive.
  double Mean(int r0, int r1, int c0, int c1) const {
    const double sum = At(r1 + 1, c1 + 1) - At(r0, c1 + 1) - At(r1 + 1, c0) + At(r0, c0);
    return sum / (static_cast<double>(r1 - r0 + 1) * (c1 - c0 + 1));
  }

 private:
  double& At(int r, int c) { return sums_[static_cast<std::size_t>(r) * columns_ + c]; }
  double At(int r, int c) const { return sums_[static_cast<std::size_t>(r) * columns_ + c]; }
  int columns_;
  std::vector<double> sums_;
};

}  // namespace

// Size 0.35 gives 6.25 frames here and 132.8 samples below. The added constants keep both radii
// above zero at size 0, since BrushDab divides by them.
float BrushFrameRadius(float size) { return 15 * size + 1; }
float BrushSampleRadius(float size) { return 4 * (72 * size + 8); }

void BrushDab(std::span<float> table, const FrameScope& scope, int a, int b, const BrushSettings& brush,
              std::uint32_t& noiseSeed, bool ignoreScope) {
  if (table.size() != kWtTableSamples) return;
  const float e = BrushFrameRadius(brush.size), l = BrushSampleRadius(brush.size);
  const int r0 = std::max(0, a - static_cast<int>(kReach * e)),
            r1 = std::min(kWtFrames - 1, a + static_cast<int>(kReach * e));
  const int c0 = std::max(0, b - static_cast<int>(kReach * l));
  const int c1 = std::min(kWtFrameSize - 1, b + static_cast<int>(kReach * l));
  if (r0 > r1 || c0 > c1) return;
  const auto at = [&](int row, int column) -> float& { return table[std::size_t{kWtFrameSize} * row + column]; };
  const auto weight = [&](int row, int column) {
    const float x = static_cast<float>(column - b) / l, y = static_cast<float>(row - a) / e;
    return std::exp(-(x * x + y * y));
  };
  const auto inScope = [&](int row) { return ignoreScope || scope.Contains(row); };

  if (brush.mode == BrushMode::Raise || brush.mode == BrushMode::Lower || brush.mode == BrushMode::Noise) {
    const bool noise = brush.mode == BrushMode::Noise;
    float amount = kRaiseAmount * brush.strength * (brush.mode == BrushMode::Lower ? -1.0f : 1.0f);
    if (brush.invert) amount = noise ? 0.05f * brush.strength : -amount;
    for (int row = r0; row <= r1; ++row) {
      if (!inScope(row)) continue;
      for (int column = c0; column <= c1; ++column) {
        float n = 1;
        if (noise) {
          // The unsigned product wraps by design. The seed advances only for samples in scope, so
          // the scope changes the noise that follows.
          noiseSeed = noiseSeed * 1664525u + 1013904223u;
          // The upper 24 bits fit a float exactly; scaled by 2^-23 and shifted they span -1 up to
          // just below 1.
          n = static_cast<float>(noiseSeed >> 8) * 0x1p-23f - 1;
        }
        at(row, column) = std::clamp(at(row, column) + weight(row, column) * amount * n, -1.0f, 1.0f);
      }
    }
    return;
  }

  const int rows = r1 - r0 + 1, columns = c1 - c0 + 1;
  std::vector<float> copy(static_cast<std::size_t>(rows) * columns);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      copy[static_cast<std::size_t>(row) * columns + column] = at(r0 + row, c0 + column);
  const SummedArea sums(copy, rows, columns);
  // Rows out of scope count towards the means too, though they are not written.
  const double whole = sums.Mean(0, rows - 1, 0, columns - 1);
  // These are half-widths: size 0.35 gives 3 and 33, a box of 7 by 67 samples before it is cut at
  // the rectangle's edges.
  const int boxRows = std::max(1, static_cast<int>(e / 2)), boxColumns = std::max(4, static_cast<int>(l / 4));
  const float blend = kBlendAmount * brush.strength;
  for (int row = r0; row <= r1; ++row) {
    if (!inScope(row)) continue;
    for (int column = c0; column <= c1; ++column) {
      // Erase sets no target of its own and so fades towards 0.
      double target = 0;
      if (brush.mode == BrushMode::Flatten) target = whole;
      if (brush.mode == BrushMode::Smooth)
        target = sums.Mean(std::max(0, row - r0 - boxRows), std::min(rows - 1, row - r0 + boxRows),
                           std::max(0, column - c0 - boxColumns), std::min(columns - 1, column - c0 + boxColumns));
      float& x = at(row, column);
      x = std::clamp(x + (static_cast<float>(target) - x) * blend * weight(row, column), -1.0f, 1.0f);
    }
  }
}
