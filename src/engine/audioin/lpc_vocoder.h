#pragma once

#include "dsp/delay_line.h"
#include "dsp/smoothed.h"
#include "dsp/xorshift.h"
#include "engine/audioin/input_mode.h"
#include "engine/audioin/linear_prediction.h"

namespace kvnode {

/// Models the input's resonances by linear prediction every 8 ms, and plays the synthesizer, noise or a buzz at the
/// input's pitch through them.
class LpcVocoder final : public InputMode {
 public:
  void Prepare(double sampleRate) override;
  void Reset() override;
  void Process(const InputBlock& block) override;

 private:
  void UpdateModel(int order);
  float Excitation(LpcCarrier carrier, float synth);
  float RunLattice(float excitation);

  double sampleRate_ = 48000;
  int hop_ = 1, sinceFrame_ = 0;
  DelayLine input_;
  std::vector<float> window_, frame_;
  LpcModel previous_, current_;  ///< The filter moves from one to the other over a hop.
  std::array<float, kMaxLpcOrder + 1> lattice_{};
  Xorshift32 noise_;
  float buzzPeriod_ = 240, sincePulse_ = 0;
  Smoothed mix_;
};

}  // namespace kvnode
