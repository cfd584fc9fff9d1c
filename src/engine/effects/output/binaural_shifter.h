#pragma once

#include "dsp/stereo_span.h"
#include "dsp/svf.h"
#include "engine/effects/phase_splitter.h"

namespace kvnode {

/// Shifts the right channel up by a few hertz, so that the ears hear a beat between the channels. The lowest bass,
/// which the phase splitter cannot shift cleanly, stays where it is.
class BinauralShifter {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread. A shift of 0 fades the effect out, unless it is kept on.
  void Reset();
  void Process(float shiftHz, bool keptOn, StereoSpan audio);
  /// Keeps the beat and the fade in time without audio.
  void Advance(float shiftHz, bool keptOn, int frames);

 private:
  void ClearFilters();
  float ShiftRight(float x);

  double sampleRate_ = 48000;
  float fadeStep_ = 1;
  std::array<SvfTuning, 2> crossover_;

  SvfSection<> split_, highPass_, lowPass_;
  PhaseSplitter left_, rightHigh_, rightLow_;
  double phaseCycles_ = 0;
  float wet_ = 0;
};

}  // namespace kvnode
