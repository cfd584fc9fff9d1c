#pragma once

#include <array>

#include "dsp/delay_line.h"
#include "dsp/stereo_span.h"

namespace kvnode {

/// Plays the tank and the impulse layer backwards in windows of 0.4 seconds, with two heads half a window apart.
class ReverbReverser {
 public:
  static constexpr double kWindowSeconds = 0.4;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Once it is on, the sound passes forwards until the first window is full.
  void Process(bool on, StereoSpan tank, StereoSpan layer);

 private:
  struct Head {
    int phase = 0;  ///< In samples of the window.
    int delay = 1;
  };

  void Begin();

  std::array<DelayLine, 4> lines_;
  std::array<Head, 2> heads_;
  int windowFrames_ = 1;
  float fadeStep_ = 1;
  bool running_ = false;
  int framesToWait_ = 0;
  float share_ = 0;
};

}  // namespace kvnode
