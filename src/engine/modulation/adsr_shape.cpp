#include "engine/modulation/adsr_shape.h"

#include "dsp/scalar.h"

namespace kvnode {

// The amount is that of the "KeyTrack" knobs, -1..1; modulated beyond that, it goes no further.
float KeytrackTimeScale(float keyTrack, float pitch) {
  return ClampTimeScale(SemitonesToRatio((pitch - 60) * std::clamp(keyTrack, -1.0f, 1.0f)));
}

}  // namespace kvnode
