#pragma once

#include <array>
#include <optional>

#include "base/fixed_vector.h"
#include "dsp/biquad.h"
#include "dsp/stereo_span.h"
#include "model/sampler/zone.h"

namespace kvnode {

/// The three peaking bands of a zone, as they were when the voice started. Audio thread.
class ZoneEqualizer {
 public:
  void Start(const Zone& zone, float sampleRate);
  /// The same bands of the same zone, at another rate.
  void ChangeRate(const Zone& zone, float sampleRate);
  void Process(StereoSpan audio) {
    if (IsOn()) Run(audio);
  }
  bool IsOn() const { return !bands_.empty(); }

 private:
  void Run(StereoSpan audio);
  struct Band {
    BiquadCoefficients coefficients;
    BiquadState<float> left, right;
  };

  static std::optional<BiquadCoefficients> Design(const ZoneEqBand& band, float sampleRate);

  FixedVector<Band, Zone::kEqBands> bands_;
};

}  // namespace kvnode
