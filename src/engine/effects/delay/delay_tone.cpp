/*
 * Works out, for each chunk, one filter coefficient and three gain ramps that turn two cascaded
 * one-poles into a low-pass, high-pass or band-pass. The cutoff takes one gliding value a chunk,
 * while changes of type fade through the gains.
 */
#include "engine/effects/delay/delay_tone.h"

#include <utility>

namespace kvnode {
namespace {

constexpr double kTypeFadeSeconds = 0.01;
constexpr float kLowestHz = 20, kHighestHz = 20000;
constexpr float kMostMakeUp = 16;

/// For a one-pole low-pass that is 3 dB down at exactly that frequency.
float ExactOnePoleCoefficient(double hz, double sampleRate) {
  // A quarter of the sample rate gives a cosine of 0, c = 2 and a coefficient of about 0.732. The
  // max below catches a square that rounding takes under 1.
  const double c = 2 - std::cos(2 * std::numbers::pi * hz / sampleRate);
  return static_cast<float>(Clamp01(1 - c + std::sqrt(std::max(c * c - 1, 0.0))));
}

/// The highest gain of the first pole less the second. Below the limit that lies at half the sample rate.
float BandPassPeak(float coefficient) {
  constexpr float kLeastPoleWithPeak = 0.17157288f;
  const float pole = 1 - coefficient;
  return pole >= kLeastPoleWithPeak ? 0.5f * Sqrt(pole) : 2 * coefficient * pole / ((pole + 1) * (pole + 1));
}

}  // namespace

void DelayTone::Prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  cutoff_.Prepare(kFxGlideSeconds, sampleRate);
  shares_.Prepare(sampleRate, kTypeFadeSeconds);
  // Next never asks for zero, so this forces a new design at the new rate.
  designedHz_ = 0;
}

void DelayTone::Reset() {
  cutoff_.Reset();
  shares_.Reset();
}

void DelayTone::Design(float hz) {
  // Stores the new cutoff while comparing the old one, which spares a settled cutoff the cosine
  // and roots.
  if (std::exchange(designedHz_, hz) == hz) return;
  coefficient_ = ExactOnePoleCoefficient(hz, sampleRate_);
  // A pole of 0.25 peaks at 0.25 and gets a make-up of 4. The peak shrinks to nothing with the
  // pole, so the gain needs its ceiling.
  bandPassMakeUp_ = Clamp(1 / BandPassPeak(coefficient_), 1, kMostMakeUp);
}

DelayToneCurve DelayTone::Next(const DelaySettings& settings, int frames) {
  cutoff_.SetTarget(Clamp(settings.dampHz, kLowestHz, Min(0.49f * static_cast<float>(sampleRate_), kHighestHz)));
  Design(cutoff_.Advance(frames));

  const ChunkRamp high = shares_.Next(Share::HighPass, settings.filterType == DelayFilterType::HighPass, frames);
  const ChunkRamp band = shares_.Next(Share::BandPass, settings.filterType == DelayFilterType::BandPass, frames);
  // Low-pass is the first pole, high-pass the input less the first pole, and band-pass the scaled
  // first pole less the second. Half way from low to high the first pole's gain is 0 and half the
  // input remains.
  const auto firstPoleGain = [this](float highShare, float bandShare) {
    const float lowShare = 1 - highShare - bandShare;
    return lowShare - highShare + bandShare * bandPassMakeUp_;
  };
  return {.coefficient = coefficient_,
          .inputGain = high,
          .firstPoleGain = {firstPoleGain(high.From(), band.From()), firstPoleGain(high.To(), band.To()), frames},
          .secondPoleGain = {-bandPassMakeUp_ * band.From(), -bandPassMakeUp_ * band.To(), frames}};
}

}  // namespace kvnode
