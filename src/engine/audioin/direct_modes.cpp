/*
 * Two ways of sounding the input: one adds it to the output under a ramped gain, the other
 * overwrites the output with it.
 */
#include "engine/audioin/direct_modes.h"

#include "dsp/smoothed.h"

namespace kvnode {

void InputMix::Prepare(double sampleRate) { step_ = static_cast<float>(1 / (sampleRate * kInputFadeSeconds)); }

void InputMix::Add(const InputBlock& block, float targetGain) {
  for (int i = 0; i < block.output.frames; ++i) {
    // The gain outlives the block, so a fade can span several blocks.
    gain_ = MoveTowards(gain_, targetGain, step_);
    block.output.left[i] += block.input.left[i] * block.volume[i] * gain_;
    block.output.right[i] += block.input.right[i] * block.volume[i] * gain_;
  }
}

void InputReplace::Process(const InputBlock& block) {
  for (int i = 0; i < block.output.frames; ++i) {
    block.output.left[i] = block.input.left[i] * block.volume[i];
    block.output.right[i] = block.input.right[i] * block.volume[i];
  }
}

}  // namespace kvnode
