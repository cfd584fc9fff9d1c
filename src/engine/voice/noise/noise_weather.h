#pragma once

#include <cstdint>

namespace kvnode {

/// The "Noise Type" choices.
enum class NoiseType { White, Pink, Brown, Blue, Violet, Wind, Ocean, Water, Rustle, Crackle, Leaves, Sample };

/// The slow movements behind the nature sounds (gusts, swell, drops), which all lanes of a group share.
class NoiseWeather {
 public:
  void Prepare(double sampleRate);
  void Reset();

  /// Moves on by one sample.
  void Advance(NoiseType type);

  /// The tuning of the wind's resonator.
  float WindCoefficient() const;
  float Gust() const { return gustLevel_ * 1.1f + 0.5f; }
  float Swell() const;
  /// A tremolo that falls from 1 by twice `depth`.
  float Wobble(float depth) const;
  float Drop() const { return drop_; }
  /// A leaf starts to rustle at this sample.
  bool HasEvent() const { return event_; }

 private:
  /// Counts down to something that happens at random intervals.
  struct Countdown {
    int shortest = 0, range = 1, left = 0;

    bool Tick(std::uint32_t random);
  };

  void AdvanceDrop(bool starts);

  // Per sample; the phases are in cycles.
  float secondsPerSample_ = 0, windStepHz_ = 0, gustCoefficient_ = 0, dropDecay_ = 0;

  std::uint32_t seed_ = 0;
  float windHz_ = 0, gustLevel_ = 0;
  double slowPhase_ = 0, fastPhase_ = 0;
  Countdown drops_, events_;
  float dropLevel_ = 0, dropPhase_ = 0, drop_ = 0;
  bool event_ = false;
};

/// The noise constants are given per sample at this rate.
inline constexpr double kNoiseDesignRate = 48000;

/// A per-sample decay at the design rate, for another rate.
float NoiseDecayAt(double decay, double sampleRate);

/// The tuning of a state-variable resonator for an angle per sample.
float ResonatorCoefficient(float cyclesPerSample);

}  // namespace kvnode
