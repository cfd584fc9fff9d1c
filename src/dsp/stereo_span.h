#pragma once

#include <algorithm>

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
};

}  // namespace kvnode
