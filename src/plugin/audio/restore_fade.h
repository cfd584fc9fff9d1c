#pragma once

#include "base/relaxed.h"
#include "dsp/stereo_span.h"

/// Takes the output down for a moment, so that every voice can be cut without a click: after a new sound was loaded,
/// and for a panic.
class RestoreFade {
 public:
  /// What outlasts the silence.
  enum class Keep { Nothing, PedalsAndPads };

  // Any thread.
  void Request(Keep keep = Keep::Nothing);

  // Set-up thread, audio stopped.
  /// Ends the fade. True when it had yet to reach its silence, whose work then falls to the caller.
  bool Reset(double sampleRate);

  // Audio thread.
  /// Call first in a sub-block; true when the voices are to be cut now. With `immediate` a new request needs no fade.
  bool BeginSubBlock(bool immediate);
  /// Of the silence that was just reached.
  Keep TakeKeep() { return keep_.Exchange(Keep::Nothing); }
  /// The voices are about to be cut, and so would be any note that started now.
  bool IsAboutToSilence() const { return requested_ || state_ == State::FadingOut; }
  bool IsRunning() const { return state_ != State::Idle; }
  void Process(kvnode::StereoSpan audio);

 private:
  enum class State { Idle, FadingOut, FadingIn };

  std::atomic<bool> requested_{false};
  Relaxed<Keep> keep_{Keep::Nothing};
  State state_ = State::Idle;
  float position_ = 1;
  float outStep_ = 1, inStep_ = 1;
};

/// Fades the output in once, after a change of the sample rate or the block size has cut a sound short.
class Declick {
 public:
  // Set-up thread, audio stopped.
  void Reset(double sampleRate, bool fadeIn);

  // Audio thread.
  bool IsRunning() const { return position_ < frames_; }
  void Process(kvnode::StereoSpan audio);

 private:
  int position_ = 0, frames_ = 0;
};
