#pragma once

#include "dsp/half_band.h"
#include "engine/filters/lane_math.h"
#include "engine/voice/lanes.h"

namespace kvnode {

/// The way of a stereo signal up to twice its rate and back.
struct StereoResampler8 {
  std::array<HalfBandUp<Float8>, 2> up;
  std::array<HalfBandDown<Float8>, 2> down;

  /// There and straight back, which gives a signal the phase of one that was filtered at the doubled rate.
  void PhaseCompensate(SourceRun& run, int frames) {
    for (int channel : {0, 1}) {
      Float8* samples = (channel ? run.right : run.left).data();
      std::array<Float8, 2 * kMaxVoiceChunk> doubled;
      up[channel].ProcessBlock(samples, doubled.data(), frames);
      down[channel].ProcessBlock(doubled.data(), samples, frames);
    }
  }
};

}  // namespace kvnode
