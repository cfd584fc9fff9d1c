#pragma once

#include <array>

#include "base/fixed_vector.h"
#include "dsp/biquad.h"
#include "dsp/stereo_span.h"
#include "model/sampler/zone.h"

namespace kvnode {

/// The three peaking bands of a zone, as they were when the voice started. Audio thread.
class ZoneEqualizer {
 public:
  void Start(const Zone& zone, float sampleRate);
  void Process(StereoSpan audio);

 private:
  struct Band {
    BiquadCoefficients coefficients;
    BiquadState<float> left, right;
  };

  FixedVector<Band, Zone::kEqBands> bands_;
};

}  // namespace kvnode
