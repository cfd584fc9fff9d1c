#pragma once

#include "engine/audioin/input_mode.h"

namespace kvnode {

/// True for the modes that leave the synthesizer's sound as it is.
constexpr bool DryCompatible(InputModeId mode) {
  return mode == InputModeId::Off || mode == InputModeId::Mix || mode == InputModeId::PitchTrack;
}

/// Holds the mode and vocoder direction in effect. A change that would click waits while the output dips to silence.
class InputModeSwitch {
 public:
  struct Choice {
    InputModeId mode = InputModeId::Off;
    bool vocoderReversed = false;

    bool operator==(const Choice&) const = default;
  };

  /// The first request afterwards is met at once.
  void Prepare(double sampleRate);

  // Audio thread, in this order in each sub-block.
  /// `vocoderHeard`: the previous sub-block sounded the vocoder on an input. Only then does turning it round fade.
  void Request(Choice wanted, bool vocoderHeard);
  Choice Current() const { return current_; }
  bool Fading() const { return fade_ != Fade::None; }
  void ApplyFade(StereoSpan output);

 private:
  enum class Fade { None, Out, In };

  Choice current_, wanted_;
  bool started_ = false;
  Fade fade_ = Fade::None;
  float gain_ = 1, step_ = 1;
};

}  // namespace kvnode
