#pragma once

#include <complex>

#include "dsp/scalar.h"

namespace kvnode {

enum class BiquadType { LowPass, HighPass, BandPass, Notch, Peak, LowShelf, HighShelf, AllPass };

/// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2. The default passes its input through.
struct BiquadCoefficients {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

  std::complex<double> Response(double hz, double sampleRate) const;
};

/// The audio-EQ cookbook's designs; the band-pass peaks at 0 dB. Frequency and Q are limited to what is stable.
BiquadCoefficients DesignBiquad(BiquadType type, double sampleRate, double hz, double q, double gainDb = 0);

/// A step on the way from one design to a nearby one; stable when both are.
inline BiquadCoefficients BiquadBetween(const BiquadCoefficients& from, const BiquadCoefficients& to, float share) {
  return {Lerp(from.b0, to.b0, share), Lerp(from.b1, to.b1, share), Lerp(from.b2, to.b2, share),
          Lerp(from.a1, to.a1, share), Lerp(from.a2, to.a2, share)};
}

/// The memory of one section (transposed direct form II), for floats or lanes. A non-finite result clears it.
template <class T = float>
struct BiquadState {
  T s1{}, s2{};

  /// `Coefficients` is `BiquadCoefficients` or a record of lanes with the same names.
  template <class Coefficients>
  T Process(const Coefficients& c, T x) {
    const T y = c.b0 * x + s1;
    const auto finite = IsFinite(y);
    s1 = Select(finite, c.b1 * x - c.a1 * y + s2, 0.0f);
    s2 = Select(finite, c.b2 * x - c.a2 * y, 0.0f);
    return Select(finite, y, 0.0f);
  }
  void Reset() { *this = {}; }
};

/// One second-order section for one channel.
class Biquad {
 public:
  void Prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    Reset();
  }
  void Reset() { state_.Reset(); }
  void Set(BiquadType type, float hz, float q, float gainDb = 0) {
    coefficients_ = DesignBiquad(type, sampleRate_, hz, q, gainDb);
  }
  void SetCoefficients(const BiquadCoefficients& coefficients) { coefficients_ = coefficients; }
  const BiquadCoefficients& Coefficients() const { return coefficients_; }
  float Process(float x) { return state_.Process(coefficients_, x); }

 private:
  double sampleRate_ = 48000;
  BiquadCoefficients coefficients_;
  BiquadState<float> state_;
};

}  // namespace kvnode
