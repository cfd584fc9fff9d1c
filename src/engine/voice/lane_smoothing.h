#pragma once

#include "dsp/smoothed.h"
#include "engine/voice/lanes.h"

namespace kvnode {

/// Lets `value` follow `target` through a chunk and writes its course, which is steady once it has arrived.
inline void GlideLanes(Float8& value, Float8 target, float coefficient, int frames, LaneSignal& course) {
  if (All(value == target)) return course.SetSteady(value);
  Float8* out = course.SetMoving();
  Float8 current = value;
  // Landing on the target once a chunk keeps the test out of the recursion.
  for (int frame = 0; frame < frames - 1; ++frame) out[frame] = current = Lerp(current, target, coefficient);
  out[frames - 1] = value = Approach(current, target, coefficient);
}

}  // namespace kvnode
