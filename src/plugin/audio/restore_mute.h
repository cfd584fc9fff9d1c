#pragma once

#include "base/relaxed.h"
#include "base/use_count.h"
#include "dsp/stereo_span.h"

/// Keeps the output silent while another thread rewrites much of the sound, and fades it in afterwards.
class RestoreMute {
 public:
  // Any thread.
  /// Mutes until the result is dropped, but for two seconds at most. It does not wait for the silence.
  UseCount::Use Hold();

  // Set-up thread, audio stopped.
  void Reset(double sampleRate);

  // Audio thread.
  /// Drops a request whose work is over already.
  void CancelIfReleased();
  void Process(kvnode::StereoSpan audio);

 private:
  enum class State { Off, FadingOut, Muted, FadingIn };

  void Engage();
  float NextGain(bool held);

  Relaxed<bool> requested_;
  UseCount holders_;
  double sampleRate_ = 44100;
  State state_ = State::Off;
  float level_ = 1;
  float outStep_ = 1, inStep_ = 1;
  int holdFrames_ = 0, timeoutFrames_ = 0;
};
