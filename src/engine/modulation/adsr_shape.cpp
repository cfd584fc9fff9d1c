#include "engine/modulation/adsr_shape.h"

#include "dsp/scalar.h"

namespace kvnode {

float KeytrackTimeScale(float keyTrack, float pitch) {
  return ClampTimeScale(SemitonesToRatio((pitch - 60) * std::clamp(keyTrack, -1.0f, 1.0f)));
}

}  // namespace kvnode
