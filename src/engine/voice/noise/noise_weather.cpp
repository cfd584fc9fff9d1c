/*
 * Produces slow random and periodic control signals, one step per `Advance`, which the getters
 * then turn into gains and filter tunings. A single random number per sample drives the wind's
 * walk, the gusts and both countdowns. `Prepare` converts times and decays to the sample rate and
 * must come first.
 */
#include "engine/voice/noise/noise_weather.h"

#include <algorithm>
#include <cmath>

#include "dsp/fast_math.h"
#include "dsp/xorshift.h"

namespace kvnode {
namespace {

constexpr float kLowestWindHz = 180, kHighestWindHz = 1400;
constexpr float kSlowSwellHz = 0.07f, kFastSwellHz = 0.19f, kWaterWobbleHz = 7, kRustleWobbleHz = 11;
constexpr float kDropHz = 1700, kDropGain = 0.6f, kDropSilence = 1e-4f;

int Samples(double seconds, double sampleRate) { return static_cast<int>(std::lround(seconds * sampleRate)); }

float Sine(double phase) { return SinCycles(static_cast<float>(phase)); }

// Subtracting once is enough because a step is far below one cycle.
void AdvancePhase(double& phase, float step) {
  phase += step;
  if (phase >= 1) phase -= 1;
}

}  // namespace

float NoiseDecayAt(double decay, double sampleRate) {
  // At 96 kHz the exponent is 0.5, so two samples decay as much as one at 48 kHz.
  return static_cast<float>(std::pow(decay, kNoiseDesignRate / sampleRate));
}

float ResonatorCoefficient(float cyclesPerSample) { return Clamp(2 * SinCycles(cyclesPerSample), 0.001f, 1.4f); }

// The first tick after a reset fires at once. `range` must be at least 1, since it is a divisor.
bool NoiseWeather::Countdown::Tick(std::uint32_t random) {
  if (--left > 0) return false;
  left = shortest + static_cast<int>(random % static_cast<std::uint32_t>(range));
  return true;
}

void NoiseWeather::Prepare(double sampleRate) {
  secondsPerSample_ = static_cast<float>(1 / sampleRate);
  // The spread of a random walk grows with the square root of its steps, so doubling the rate
  // divides the step by 1.41, not 2.
  windStepHz_ = static_cast<float>(1.5 * std::sqrt(kNoiseDesignRate / sampleRate));
  gustCoefficient_ = 1 - NoiseDecayAt(0.99992, sampleRate);
  dropDecay_ = NoiseDecayAt(0.9985, sampleRate);
  // At 48 kHz, drops come 1500 to 10499 samples apart.
  drops_ = {Samples(0.03125, sampleRate), std::max(1, Samples(0.1875, sampleRate))};
  events_ = {Samples(0.008333, sampleRate), std::max(1, Samples(0.0625, sampleRate))};
  Reset();
}

void NoiseWeather::Reset() {
  // A xorshift generator never leaves 0, so the seed must be something else.
  seed_ = 0x1234567;
  windHz_ = 500;
  gustLevel_ = 0.5f;
  slowPhase_ = fastPhase_ = 0;
  drops_.left = events_.left = 0;
  dropLevel_ = dropPhase_ = 0;
}

void NoiseWeather::Advance(NoiseType type) {
  seed_ = XorshiftStep(seed_);
  const float random = BipolarFromLowBits(seed_);
  windHz_ = Clamp(windHz_ + random * windStepHz_, kLowestWindHz, kHighestWindHz);
  gustLevel_ = Lerp(gustLevel_, 0.5f * random + 0.5f, gustCoefficient_);

  const float fastHz = type == NoiseType::Water    ? kWaterWobbleHz
                       : type == NoiseType::Rustle ? kRustleWobbleHz
                                                   : kFastSwellHz;
  AdvancePhase(slowPhase_, kSlowSwellHz * secondsPerSample_);
  AdvancePhase(fastPhase_, fastHz * secondsPerSample_);

  // `Tick` stands first so that the countdown runs for every noise type.
  AdvanceDrop(drops_.Tick(seed_) && type == NoiseType::Water);
  event_ = events_.Tick(seed_);
}

void NoiseWeather::AdvanceDrop(bool starts) {
  if (starts) dropLevel_ = 1;
  drop_ = 0;
  // At 48 kHz a drop takes about 6100 samples to get here. The phase then rests until the next
  // one.
  if (dropLevel_ <= kDropSilence) return;
  dropPhase_ = Fraction(dropPhase_ + kDropHz * secondsPerSample_);
  drop_ = kDropGain * dropLevel_ * SinCycles(dropPhase_);
  dropLevel_ *= dropDecay_;
}

float NoiseWeather::WindCoefficient() const { return ResonatorCoefficient(0.5f * windHz_ * secondsPerSample_); }

float NoiseWeather::Swell() const {
  return 0.3f + 0.55f * (0.5f + 0.5f * Sine(slowPhase_)) + 0.25f * (0.5f + 0.5f * Sine(fastPhase_));
}

float NoiseWeather::Wobble(float depth) const { return 1 - depth + depth * Sine(fastPhase_); }

}  // namespace kvnode
