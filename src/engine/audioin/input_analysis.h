#pragma once

#include "dsp/stereo_span.h"
#include "engine/audioin/input_features.h"
#include "engine/audioin/yin_tracker.h"

namespace kvnode {

/// Turns the input into the twelve audio modulation sources. It works near 48 kHz however fast the host runs.
class InputAnalysis {
 public:
  // Set-up thread.
  void Prepare(double sampleRate);

  // Audio thread.
  void Analyse(const TrackerSettings& settings, StereoSpan input, AudioInFeatures& sources);
  /// Lets the sources sink to rest while there is nothing to analyse, rather than hold the values of an input that is
  /// gone: a route from them would otherwise stay wherever the input was when it went off.
  void Decay(int frames, AudioInFeatures& sources);

  const YinTracker& Tracker() const { return tracker_; }
  /// The host sample of the last sub-block at which the tracker finished a frame; 0 when it finished none. In host
  /// samples, not analysis samples, since the notes that it places are: above 48 kHz the two differ.
  int FrameOffset() const { return frameOffset_; }

 private:
  float PitchSource(int frames, float previous);
  float TowardsRest(float value, float rest, int frames) const;

  double sampleRate_ = 48000;
  int decimation_ = 1, summed_ = 0;
  float sum_ = 0;
  YinTracker tracker_;
  InputFeatures features_;
  int frameOffset_ = 0;
  float heldPitch_ = 0;
  int holdSamplesLeft_ = 0;
  bool listening_ = false;
};

}  // namespace kvnode
