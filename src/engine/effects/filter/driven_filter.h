#pragma once

#include "dsp/half_band.h"
#include "dsp/svf.h"
#include "engine/effects/filter/filter_fx_settings.h"

namespace kvnode {

/// Going up to twice the rate and back takes this many samples and, in the bass, about half of one more.
inline constexpr int kDrivenFilterLatency = 3;

/// One channel of the filter effect: a state-variable filter whose states can saturate, at the host rate or at twice
/// it.
class DrivenFilter {
 public:
  struct Mode {
    FilterFxType type;
    bool saturates, oversampled;
  };

  // Audio thread.
  void ResetFilter() { section_.Reset(); }
  /// To be called when the oversampling begins.
  void ResetOversampling();
  /// The tuning is for the rate at which the filter runs.
  void Process(const Mode& mode, const SvfTuning& tuning, float* samples, int frames);
  /// Delays the dry signal as the oversampling delays the wet one. It must be given every sample, used or not.
  float AlignDry(float x);

 private:
  float Tick(const Mode& mode, const SvfTuning& tuning, float x);

  SvfSection<> section_;
  HalfBandUp<> up_;
  HalfBandDown<> down_;
  std::array<float, kDrivenFilterLatency + 1> dry_{};  ///< The latest first.
  float alignedDry_ = 0;
};

}  // namespace kvnode
