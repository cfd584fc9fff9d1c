#pragma once

#include <array>

#include "dsp/biquad.h"
#include "dsp/stereo_span.h"
#include "engine/effects/glide.h"

namespace kvnode {

/// A stereo tone control: a low shelf falls by as much as a high shelf rises.
class TiltFilter {
 public:
  struct Range {
    float lowHz, highHz;
    float fullDb;  ///< The gain of the high shelf at a tilt of 1.
  };

  // Set-up thread, audio stopped.
  void Prepare(const Range& range, double sampleRate);

  // Audio thread.
  void Reset() { states_ = {}; }
  /// The tilt is -1 (dark) to 1 (bright). While it rests at 0 the audio is not touched.
  void Process(const ChunkRamp& tilt, StereoSpan audio);

 private:
  using Shelves = std::array<BiquadCoefficients, 2>;

  const Shelves& ShelvesFor(float tilt);

  Range range_{};
  double sampleRate_ = 48000;
  Shelves shelves_;
  float designedTilt_ = 0;
  std::array<std::array<BiquadState<float>, 2>, 2> states_{};  ///< By shelf, then by channel.
};

}  // namespace kvnode
