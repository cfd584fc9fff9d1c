#pragma once

#include <array>

#include "dsp/float8.h"

namespace kvnode {

inline constexpr int kVocoderBands = 24;

/// The lower edge of a band, and so the upper edge of the one before: equal ratios from 100 Hz to 8 kHz.
double VocoderBandEdgeHz(int band);

/// Eight neighbouring bands of the vocoder, one a lane. Each is a sixth-order Butterworth band-pass.
class VocoderBandFilters {
 public:
  static constexpr int kSections = 3;

  /// The memory of one signal's way through the filters.
  struct State {
    std::array<Float8, kSections> s1{}, s2{};
  };

  /// A band that the rate cannot hold stays silent.
  void Design(int firstBand, double sampleRate);

  Float8 Process(State& state, Float8 x) const {
    for (int i = 0; i < kSections; ++i) {
      const Float8 fed = b0_[i] * x;
      x = fed + state.s1[i];
      state.s1[i] = state.s2[i] - a1_[i] * x;
      state.s2[i] = -fed - a2_[i] * x;
    }
    return x;
  }

 private:
  std::array<Float8, kSections> b0_{}, a1_{}, a2_{};
};

}  // namespace kvnode
