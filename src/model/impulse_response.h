#pragma once

#include <vector>

/// The room that the reverb convolves with, as it was loaded.
struct ImpulseResponse {
  static constexpr int kMaxFrames = 250000;

  std::vector<float> left;
  std::vector<float> right;  ///< Empty for a mono response, else as long as `left`.
  double sampleRate = 44100;
};
