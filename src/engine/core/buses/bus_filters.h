#pragma once

#include "engine/filters/stereo_filter_stage.h"

namespace kvnode {

class BusMixer;
struct TestParams;

/// The three filters for the two sources that no voice filters: the sampler and the noise sample.
class BusFilters {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void ResetSampler() { sampler_.Reset(); }
  /// Filters one chunk of both sources in place. `noteHz` is what key tracking follows.
  void Process(const TestParams& params, float noteHz, BusMixer& mixer, int offset, int frames);

 private:
  StereoFilterStage sampler_, noise_;
  bool noiseWasSample_ = false;
};

}  // namespace kvnode
