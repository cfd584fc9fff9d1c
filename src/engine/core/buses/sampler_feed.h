#pragma once

#include "engine/effects/spectrum_analyser.h"

namespace kvnode {

struct TestParams;

/// What happens to the sampler's output before its bus: the arpeggiator's mute, the spectrum and the level.
class SamplerFeed {
 public:
  /// What the sampler has to do as a result.
  struct Outcome {
    bool dropped = false;          ///< The block was muted or broken, so its filter must not ring on with it.
    bool leftArpeggiator = false;  ///< The notes that an arpeggiator gave it will get no note-off.
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate) { analyser_.Prepare(sampleRate); }

  // Audio thread.
  Outcome Process(const TestParams& params, bool analysing, StereoSpan audio);

  // Editor thread.
  FineSpectrum& Spectrum() { return spectrum_; }

 private:
  FineSpectrum spectrum_;
  SpectrumAnalyser analyser_{spectrum_};
  bool wasArpeggiated_ = false;
};

}  // namespace kvnode
