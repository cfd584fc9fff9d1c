/*
 * Runs each channel through a cascade of peak filters, one per formant, and blends the result with
 * the dry input. Each whole vowel has a level correction measured when the sample rate changes. A
 * steady vowel reuses the stored cascade; a moving one is redesigned every few samples, with
 * coefficients and gain interpolated in between. The cascade and vowel reached at the end of a
 * block are where the next one starts.
 */
#include "engine/audioin/klatt_vowel_filter.h"

#include <utility>

namespace kvnode {
namespace {

constexpr double kFormantGainDb = 12, kHighestPeakDb = 8;
constexpr int kSamplesPerDesign = 8;
/// Keeps the measured gains finite.
constexpr double kLeastPower = 1e-30;

// The last vowel is its own upper neighbour, which keeps the index in range.
int VowelAbove(float vowel) { return std::min(static_cast<int>(vowel) + 1, KlattVowelFilter::kVowels - 1); }

/// Visits `count` frequencies at equal ratios.
template <class Visitor>
void SweepHz(double from, double to, int count, Visitor visit) {
  for (int i = 0; i < count; ++i) visit(from * std::pow(to / from, i / (count - 1.0)));
}

// The stable values of a1 and a2 form a convex region, so a straight line between two stable
// filters stays stable.
BiquadCoefficients Between(const BiquadCoefficients& a, const BiquadCoefficients& b, float t) {
  return {Lerp(a.b0, b.b0, t), Lerp(a.b1, b.b1, t), Lerp(a.b2, b.b2, t), Lerp(a.a1, b.a1, t), Lerp(a.a2, b.a2, t)};
}

}  // namespace

void KlattVowelFilter::Prepare(double sampleRate) {
  // The new rate is stored before measuring, which reads it. An unchanged rate skips the thousands
  // of probes.
  if (std::exchange(sampleRate_, sampleRate) != sampleRate) {
    for (int vowel = 0; vowel < kVowels; ++vowel) vowelGainDb_[vowel] = MeasureVowelGainDb(vowel);
  }
  mix_.Prepare(kInputMixSeconds, sampleRate);
  Reset();
}

void KlattVowelFilter::Reset() {
  states_ = {};
  mix_.Reset();
  // Makes the next block jump to its vowel rather than glide from the old one.
  fresh_ = true;
}

KlattVowelFilter::Cascade KlattVowelFilter::DesignVowel(float vowel) const {
  Cascade cascade;
  for (int i = 0; i < kFormants; ++i) {
    const auto [hz, bandwidthHz] = FormantBetweenVowels(vowel, i);
    cascade[i] = DesignBiquad(BiquadType::Peak, sampleRate_, hz, hz / bandwidthHz, kFormantGainDb);
  }
  return cascade;
}

// The mean gain becomes 0 dB, unless that leaves a peak too high. The probes reach as high as at 8 kHz at least: at a
// lower rate the formants pile up just below half the rate, above its 0.49, and the response repeats beyond it.
float KlattVowelFilter::MeasureVowelGainDb(int vowel) const {
  constexpr int kPeakProbes = 2048, kMeanProbes = 256;
  constexpr double kLeastProbedRate = 8000;
  const Cascade cascade = DesignVowel(static_cast<float>(vowel));
  const auto power = [&](double hz) {
    double product = 1;
    for (const BiquadCoefficients& section : cascade) product *= std::norm(section.Response(hz, sampleRate_));
    return product;
  };
  const double probedRate = std::max(sampleRate_, kLeastProbedRate), highestHz = 0.49 * probedRate;
  double peak = 0, mean = 0;
  const auto probePeak = [&](double hz) { peak = std::max(peak, power(std::min(hz, highestHz))); };
  SweepHz(20, highestHz, kPeakProbes, probePeak);
  // A narrow peak can fall between two sweep steps, so the formant centres are probed as well.
  for (const VowelFormant& formant : kVowelFormants[vowel]) probePeak(formant.hz);
  SweepHz(50, std::min(0.45 * probedRate, 16000.0), kMeanProbes, [&](double hz) { mean += power(hz) / kMeanProbes; });
  // A mean power of 10 asks for -10 dB, but a peak power of 100 allows only 8 - 20 = -12 dB, and
  // the lower one wins.
  return static_cast<float>(std::min(kHighestPeakDb - 10 * std::log10(std::max(peak, kLeastPower)),
                                     -10 * std::log10(std::max(mean, kLeastPower))));
}

float KlattVowelFilter::VowelGain(float vowel) const {
  // Vowel 1.25 takes three quarters of vowel 1's decibels and one quarter of vowel 2's.
  return DbToGain(Lerp(vowelGainDb_[static_cast<int>(vowel)], vowelGainDb_[VowelAbove(vowel)], Fraction(vowel)));
}

void KlattVowelFilter::Process(const InputBlock& block) {
  const int frames = block.output.frames;
  const float target = Clamp(block.settings.klatt.vowel, 0.0f, kVowels - 1.0f);
  mix_.SetTarget(block.settings.klatt.mix);
  if (std::exchange(fresh_, false)) cascade_ = DesignVowel(vowel_ = target);
  const float startGain = VowelGain(vowel_);
  if (target == vowel_) {
    for (int i = 0; i < frames; ++i) Filter(block, i, cascade_, startGain);
    return;
  }

  const float endGain = VowelGain(target);
  for (int start = 0; start < frames; start += kSamplesPerDesign) {
    const int end = std::min(start + kSamplesPerDesign, frames);
    // In a block of 64 frames the first design lies 8 / 64 of the way. The last uses the target
    // itself, so no rounding error is left for the next block.
    const Cascade next = DesignVowel(end == frames ? target : Lerp(vowel_, target, static_cast<float>(end) / frames));
    for (int i = start; i < end; ++i) {
      Cascade moving;
      // The fraction reaches 1 on the segment's last sample, so the next segment continues without
      // a step.
      for (int k = 0; k < kFormants; ++k) moving[k] = Between(cascade_[k], next[k], (i + 1.0f - start) / (end - start));
      Filter(block, i, moving, Lerp(startGain, endGain, (i + 1.0f) / frames));
    }
    cascade_ = next;
  }
  vowel_ = target;
}

void KlattVowelFilter::Filter(const InputBlock& block, int i, const Cascade& cascade, float gain) {
  // Taken once per frame, so the mix ramp advances at the same speed for both channels.
  const float mix = mix_.Next();
  for (int channel : {0, 1}) {
    const float dry = block.input.Channel(channel)[i];
    float wet = dry;
    for (int k = 0; k < kFormants; ++k) wet = states_[channel][k].Process(cascade[k], wet);
    block.output.Channel(channel)[i] = Lerp(dry, wet * gain, mix) * block.volume[i];
  }
}

}  // namespace kvnode
