#pragma once

#include "dsp/float8.h"
#include "dsp/half_band.h"
#include "dsp/one_pole.h"
#include "engine/effects/fx_params.h"
#include "engine/effects/output/binaural_shifter.h"

namespace kvnode {

/// What the master bus passes through ahead of the limiter: the binaural shift, a slightly lopsided soft clip at twice
/// the sample rate, and a DC blocker. It delays the sound by about three samples.
class OutputStage {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void Process(const FxParams& params, StereoSpan audio);
  void Sleep(const FxParams& params, int frames);

 private:
  static constexpr int kStretch = PairedHalfBand<>::kMaxStretch;

  BinauralShifter binaural_;
  float dcPole_ = 0;

  PairedHalfBand<> doubled_;
  // The two channels ride in the first two lanes.
  DcBlocker<Float8> dcBlocker_;
};

}  // namespace kvnode
