#pragma once

#include <array>

namespace kvnode {

/// Two all-pass chains whose outputs lie 90 degrees apart over the audio band, for one channel. With a carrier at
/// angle a, `inPhase * cos(a) - quadrature * sin(a)` is the input shifted up by the carrier's frequency.
class PhaseSplitter {
 public:
  struct Outputs {
    float inPhase, quadrature;
  };

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  Outputs Process(float x) {
    const Outputs outputs = {InPhase(x), lastQuadrature_};
    lastQuadrature_ = quadrature_.Process(x, sections_);
    return outputs;
  }
  /// Only the first output, for a path that must match the phase of a shifted one.
  float InPhase(float x) { return inPhase_.Process(x, sections_); }

 private:
  static constexpr int kMostSections = 6;

  /// Sections y = c (x + y2) - x2, whose memories lie two samples back.
  struct Chain {
    std::array<float, kMostSections> coefficients{};
    std::array<float, kMostSections + 1> oneBack{}, twoBack{};

    float Process(float x, int sections) {
      for (int i = 0; i <= sections; ++i) {
        const float y = i < sections ? coefficients[i] * (x + twoBack[i + 1]) - twoBack[i] : x;
        twoBack[i] = oneBack[i];
        oneBack[i] = x;
        x = y;
      }
      return x;
    }
  };

  Chain inPhase_, quadrature_;
  int sections_ = 0;
  float lastQuadrature_ = 0;
};

}  // namespace kvnode
