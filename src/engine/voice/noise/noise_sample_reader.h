#pragma once

#include <span>

class NoiseSampleBuf;

namespace kvnode {

struct NoiseFrame {
  float left = 0, right = 0;
};

/// The copy of the noise sample, and the low-pass of the interpolation, that play it at some speed without aliasing.
struct NoiseReadQuality {
  int level = 0, kernel = 0;
};

/// `speed` is in frames of the sample per output sample.
NoiseReadQuality ChooseNoiseLevel(float speed, int levelCount);

/// Reads the noise sample between its frames, with a 16-tap windowed sinc.
class NoiseSampleReader {
 public:
  /// Builds the kernels, so that the audio thread finds them ready.
  static void Prepare();

  NoiseSampleReader(const NoiseSampleBuf& sample, NoiseReadQuality quality);

  /// `position` is in frames of the full-rate sample.
  NoiseFrame At(double position) const;

 private:
  std::span<const float> left_, right_;
  double positionScale_;
  const float* kernel_;
};

}  // namespace kvnode
