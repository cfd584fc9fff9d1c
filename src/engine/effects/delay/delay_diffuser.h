#pragma once

#include <array>

#include "dsp/delay_line.h"
#include "dsp/stereo_span.h"
#include "engine/effects/glide.h"

namespace kvnode {

/// Smears the echoes with eight all-passes a side.
class DelayDiffuser {
 public:
  /// How long it rings at most.
  static constexpr float kTailSeconds = 0.6f;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void Process(const ChunkRamp& amount, StereoSpan echoes);

 private:
  struct Stage {
    DelayLine line;
    int length = 1;
  };

  std::array<std::array<Stage, 8>, 2> sides_;
};

}  // namespace kvnode
