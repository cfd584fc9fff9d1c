#pragma once

#include <algorithm>

#include "dsp/fast_math.h"

namespace kvnode {

/// The free-running oscillators of the delay: wow, flutter, the golden-ratio drift and the swell of the Tesla mode.
class DelayWobble {
 public:
  void Prepare(double sampleRate) { sampleRate_ = sampleRate; }
  void Restart() { seconds_ = 0; }
  void Advance(double seconds) { seconds_ += seconds; }
  /// Every oscillator takes the phase that it has that long after a restart.
  void MoveTo(double seconds) { seconds_ = seconds; }

  /// 0..1
  float TeslaTriangle() const { return 1 - 2 * Abs(Phase(kTeslaHz, seconds_) - 0.5f); }

  /// How far a delay of that many samples is moved, `offset` samples from now.
  double Offset(double delay, float flutter, float phi, int offset) const {
    const double seconds = seconds_ + offset / sampleRate_;
    double sum = 0;
    if (flutter > 0) sum += flutter * (Swing(kWow, delay, seconds) + Swing(kFlutter, delay, seconds));
    if (phi > 0) sum += phi * Swing(kPhiDrift, delay, seconds);
    return sum;
  }

 private:
  struct Oscillator {
    double hz;
    double depth;  ///< The most that it moves a delay, as a share of it, and the most that it bends the pitch.
  };

  static constexpr Oscillator kWow = {0.7, 0.01}, kFlutter = {7.5, 0.0025}, kPhiDrift = {0.618033, 0.026};
  static constexpr double kTeslaHz = 0.369;

  static float Phase(double hz, double seconds) { return static_cast<float>(hz * seconds - std::floor(hz * seconds)); }

  double Swing(const Oscillator& oscillator, double delay, double seconds) const {
    const double framesPerRadian = sampleRate_ * (1 / (2 * std::numbers::pi * oscillator.hz));
    return oscillator.depth * std::min(delay, framesPerRadian) * FastSin(kTwoPi * Phase(oscillator.hz, seconds));
  }

  double sampleRate_ = 48000;
  double seconds_ = 0;
};

}  // namespace kvnode
