/*
 * Takes a mode change at once if it is seamless or the first; otherwise ramps the output to zero,
 * swaps the choice there and ramps back up.
 */
#include "engine/audioin/input_mode_switch.h"

#include <utility>

#include "dsp/smoothed.h"

namespace kvnode {

void InputModeSwitch::Prepare(double sampleRate) {
  *this = {};
  step_ = static_cast<float>(1 / (sampleRate * kInputFadeSeconds));
}

void InputModeSwitch::Request(Choice wanted, bool vocoderHeard) {
  // Stored even during a fade, so the swap takes the latest request.
  wanted_ = wanted;
  const bool first = !std::exchange(started_, true);
  if (Fading() || wanted == current_) return;
  const bool seamless = wanted.mode == current_.mode ? wanted.mode != InputModeId::Vocoder || !vocoderHeard
                                                     : DryCompatible(wanted.mode) && DryCompatible(current_.mode);
  if (first || seamless) {
    current_ = wanted;
  } else {
    fade_ = Fade::Out;
  }
}

void InputModeSwitch::ApplyFade(StereoSpan output) {
  if (!Fading()) return;
  for (int i = 0; i < output.frames; ++i) {
    gain_ = MoveTowards(gain_, fade_ == Fade::In ? 1.0f : 0.0f, step_);
    output.left[i] *= gain_;
    output.right[i] *= gain_;
  }
  if (fade_ == Fade::In && gain_ == 1) fade_ = Fade::None;
  if (fade_ == Fade::Out && gain_ == 0) {
    // This comes after the block's samples, so the new mode first runs in the next block, from
    // silence.
    current_ = wanted_;
    fade_ = Fade::In;
  }
}

}  // namespace kvnode
