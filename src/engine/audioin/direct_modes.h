#pragma once

#include "engine/audioin/input_mode.h"

namespace kvnode {

/// Adds the input to the synthesizer. It fades in, and fades out under the modes that leave the synthesizer as it is.
class InputMix final : public InputMode {
 public:
  void Prepare(double sampleRate) override;
  void Reset() override {}
  void Process(const InputBlock& block) override { Add(block, 1); }

  bool Audible() const { return gain_ > 0; }
  void FadeOut(const InputBlock& block) { Add(block, 0); }
  void JumpTo(float gain) { gain_ = gain; }

 private:
  void Add(const InputBlock& block, float targetGain);

  float gain_ = 0, step_ = 1;
};

/// Plays the input in place of the synthesizer.
class InputReplace final : public InputMode {
 public:
  void Prepare(double) override {}
  void Reset() override {}
  void Process(const InputBlock& block) override;
};

}  // namespace kvnode
