#pragma once

#include <array>

#include "dsp/biquad.h"
#include "dsp/smoothed.h"
#include "dsp/vowel_formants.h"
#include "engine/audioin/input_mode.h"

namespace kvnode {

/// Five peaks in a row at the formants of one of eight vowels, or of a place between two, at an even loudness.
class KlattVowelFilter final : public InputMode {
 public:
  static constexpr int kVowels = kVowelCount, kFormants = kFormantsPerVowel;

  void Prepare(double sampleRate) override;
  void Reset() override;
  void Process(const InputBlock& block) override;

 private:
  using Cascade = std::array<BiquadCoefficients, kFormants>;

  Cascade DesignVowel(float vowel) const;
  float MeasureVowelGainDb(int vowel) const;
  float VowelGain(float vowel) const;
  void Filter(const InputBlock& block, int i, const Cascade& cascade, float gain);

  double sampleRate_ = 0;
  std::array<float, kVowels> vowelGainDb_{};
  Cascade cascade_;
  std::array<std::array<BiquadState<>, kFormants>, 2> states_;
  float vowel_ = 0;
  bool fresh_ = true;
  Smoothed mix_;
};

}  // namespace kvnode
