#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace kvnode {

/// A run of stereo samples that someone else owns.
struct StereoSpan {
  float* left = nullptr;
  float* right = nullptr;
  int frames = 0;

  float* Channel(int index) const { return index == 0 ? left : right; }
  StereoSpan Slice(int start, int count) const { return {left + start, right + start, count}; }
  void Clear() const {
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
  }
  void CopyFrom(StereoSpan source) const {
    std::copy_n(source.left, frames, left);
    std::copy_n(source.right, frames, right);
  }
  void Add(StereoSpan source) const {
    for (int i = 0; i < frames; ++i) left[i] += source.left[i];
    for (int i = 0; i < frames; ++i) right[i] += source.right[i];
  }
  void Scale(float gain) const {
    for (int i = 0; i < frames; ++i) left[i] *= gain;
    for (int i = 0; i < frames; ++i) right[i] *= gain;
  }
  /// Scales the difference between the channels: 0 is mono, and 1 changes nothing.
  void SetWidth(float width) const {
    for (int i = 0; i < frames; ++i) {
      const float mid = 0.5f * (left[i] + right[i]), side = 0.5f * (left[i] - right[i]) * width;
      left[i] = mid + side;
      right[i] = mid - side;
    }
  }
  /// The largest magnitude in either channel; not finite when any sample is not.
  float Peak() const {
    // Magnitudes order as their bit patterns do, with NaN on top, and integer maxima vectorise.
    constexpr std::int32_t kMagnitude = 0x7FFFFFFF;
    std::int32_t peak = 0;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::bit_cast<std::int32_t>(left[i]) & kMagnitude);
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::bit_cast<std::int32_t>(right[i]) & kMagnitude);
    return std::bit_cast<float>(peak);
  }
};

}  // namespace kvnode
