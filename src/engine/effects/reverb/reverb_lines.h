#pragma once

#include <array>

#include "dsp/tap_ring.h"

namespace kvnode {

/// Up to eight delay lines of fractional length, one a lane. At rest they are read through all-passes, which lose no
/// treble however often the sound goes round; while they are modulated, through a windowed sinc.
class ReverbLines {
 public:
  // Set-up thread, audio stopped.
  /// `mostFrames` includes the modulation.
  void Prepare(int mostFrames);

  // Audio thread. Each sample: Read, perhaps Modulated, then Write.

  /// Empties the lines. Lengths are in samples and at least 8.
  void Reset(const std::array<double, kLanes>& lengths);
  Float8 Lengths() const { return ToFloat(wholeLengths_) + fractions_; }

  Float8 Read() {
    const auto newer = [this](int lane) { return *ring_.FromAge(lane, allPassAges_[lane]); };
    const Float8 input(newer(0), newer(1), newer(2), newer(3), newer(4), newer(5), newer(6), newer(7));
    lastOutput_ = (input - lastOutput_) * allPassCoefficients_ + lastInput_;
    lastInput_ = input;
    return lastOutput_;
  }
  /// Blends what Read returned with the lines shortened by so many samples, as far as the modulation `depth` asks.
  Float8 Modulated(Float8 resting, Float8 shortening, float depth) const;
  void Write(const float* samples) { ring_.Write(samples); }

  /// Up to this depth the lines count as resting.
  static constexpr float kLeastDepth = 0.001f;

 private:
  static constexpr int kSincSteps = 256;
  using SincTable = std::array<Float8, kSincSteps + 2>;

  static SincTable BuildSincTable();

  TapRing<kLanes> ring_;
  const SincTable* sinc_ = nullptr;
  Int8 wholeLengths_{};
  Float8 fractions_{};
  std::array<int, kLanes> allPassAges_{};
  Float8 allPassCoefficients_{}, lastInput_{}, lastOutput_{};
};

}  // namespace kvnode
