/*
 * Gathers the taps of a cubic read near the ends of an unguarded level.
 */
#include "engine/voice/grains/sample_level_reader.h"

namespace kvnode {

Taps8 LoadEdgeTaps(const float* channel, int frames, Int8 frame) {
  Taps8 taps{};
  for (int lane = 0; lane < kLanes; ++lane) {
    const int index = frame[lane];
    taps.a[lane] = channel[index > 0 ? index - 1 : index + 1];
    taps.b[lane] = channel[index];
    // In bounds because `ReadSampleLevel` holds frames to at most `frames - 2`.
    taps.c[lane] = channel[index + 1];
    // Of 10 frames, frame 8 takes 8 again for the absent 10.
    taps.d[lane] = channel[index + 2 < frames ? index + 2 : index];
  }
  return taps;
}

}  // namespace kvnode
