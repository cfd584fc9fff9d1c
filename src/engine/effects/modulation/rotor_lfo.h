#pragma once

#include "dsp/xorshift.h"
#include "engine/effects/modulation/cycle_phase.h"
#include "engine/effects/modulation/modulation_fx_settings.h"

namespace kvnode {

/// The LFO of the tremolo and of a rotor of the rotary speaker: six shapes in 0..1, none of them with a hard edge.
class RotorLfo {
 public:
  // Audio thread. The random shape draws one value a cycle from `random`, which several LFOs may share.
  void Restart(double phase, Xorshift32& random);
  void Advance(double cycles, Xorshift32& random);
  /// Back to the start of the present cycle.
  void Retrigger() { phase_ = CyclePhase(); }

  /// The value `offset` (0..1) cycles ahead. At high rates the edges take a larger part of the cycle.
  float Value(TremoloShape shape, float rateHz, float offset = 0) const;
  const CyclePhase& Phase() const { return phase_; }

 private:
  CyclePhase phase_;
  std::array<float, 3> randomValues_{};  ///< At the start of this cycle and of the next two.
};

}  // namespace kvnode
