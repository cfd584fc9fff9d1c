/*
 * Converts between a 2048-sample cycle and the amplitudes of its sines. The panel functions go one
 * way, from 32 preset or user levels to a normalised cycle by HarmonicCycle. The frame functions
 * measure an existing cycle and change it in place through one shared FFT, and StrokeLevels turns
 * a drawn line into the lo, hi and levels that SetFrameHarmonics takes.
 */
#include "model/wavetable/wt_harmonics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/fft.h"

namespace {

constexpr int kCycle = 2048;
constexpr float kAudible = 0.003f, kPeak = 0.9f;

}  // namespace

// Level index h - 1 holds harmonic h. Tesla fills the multiples of 3, with harmonic 6 at 2^-0.7,
// about 0.62; Fibonacci falls by rank, so harmonic 5, the fourth, gets about 0.44.
HarmonicLevels HarmonicPresetLevels(HarmonicPreset preset, const HarmonicLevels& current) {
  HarmonicLevels levels{};
  switch (preset) {
    case HarmonicPreset::Tesla:
      for (int h = 3; h <= kPanelHarmonics; h += 3) levels[h - 1] = 1 / std::pow(h / 3.0f, 0.7f);
      break;
    case HarmonicPreset::Fibonacci: {
      constexpr int kFibonacci[] = {1, 2, 3, 5, 8, 13, 21};
      for (int n = 1; n <= 7; ++n) levels[kFibonacci[n - 1] - 1] = 1 / std::pow(static_cast<float>(n), 0.6f);
      break;
    }
    case HarmonicPreset::Pi: {
      constexpr int kDigits[kPanelHarmonics] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3,
                                                2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7, 9, 5};
      for (int h = 0; h < kPanelHarmonics; ++h) levels[h] = static_cast<float>(kDigits[h]) / 9;
      break;
    }
    case HarmonicPreset::User: return current;
  }
  return levels;
}

std::vector<float> HarmonicCycle(const HarmonicLevels& levels) {
  std::vector<float> wave(kCycle, 0.0f);
  for (int i = 0; i < kCycle; ++i) {
    double sum = 0;
    for (int j = 1; j <= kPanelHarmonics; ++j)
      if (levels[j - 1] > kAudible) sum += levels[j - 1] * std::sin(2 * std::numbers::pi * j * i / kCycle);
    wave[i] = static_cast<float>(sum);
  }
  // The projection compares magnitudes but returns the signed sample, hence the further std::abs
  // calls.
  const float peak = std::ranges::max(wave, {}, [](float x) { return std::abs(x); });
  // Written as a negation so that a NaN peak also gives the empty result.
  if (!(std::abs(peak) >= 1e-6f)) return {};
  for (float& x : wave) x *= kPeak / std::abs(peak);
  return wave;
}

namespace {

constexpr int kBins = 1024;

// Built on first use and then shared; it fixes the frame length at 2048 for the functions below.
const kvnode::Fft& CycleFft() {
  static const kvnode::Fft fft(kCycle);
  return fft;
}

}  // namespace

std::vector<float> FrameHarmonicMagnitudes(const float* frame) {
  std::vector<kvnode::Fft::Bin> bins(static_cast<std::size_t>(CycleFft().BinCount()));
  CycleFft().Forward(frame, bins.data(), 1.0f / kCycle);
  std::vector<float> out(kBins, 0.0f);
  // With the 1/2048 scale a sine of amplitude A leaves magnitude A / 2 in its bin, so doubling
  // restores A.
  for (int h = 1; h < kBins; ++h) out[h] = 2 * std::abs(bins[static_cast<std::size_t>(h)]);
  return out;
}

// Transforms back just the difference and adds it to the frame, so the untouched harmonics pick up
// no rounding from a round trip.
void SetFrameHarmonics(float* frame, int lo, int hi, const std::vector<float>& levels, float weight) {
  const int first = std::max(lo, 1), last = std::min(hi, kBins - 1);
  if (first > last || weight <= 0) return;
  std::vector<kvnode::Fft::Bin> bins(static_cast<std::size_t>(CycleFft().BinCount()));
  CycleFft().Forward(frame, bins.data(), 1.0f / kCycle);
  std::vector<kvnode::Fft::Bin> delta(bins.size());
  bool changed = false;
  for (int k = first; k <= last; ++k) {
    // Counted from lo, not from the clamped first: with lo = 0, harmonic 1 reads levels[1].
    // Harmonics past the end of levels stay as they are.
    const std::size_t index = static_cast<std::size_t>(k - lo);
    if (index >= levels.size()) break;
    const kvnode::Fft::Bin old = bins[static_cast<std::size_t>(k)];
    const float m = 2 * std::abs(old);
    // From 0.2 towards 0.8 with weight 0.25 gives 0.35.
    const float target = m + (std::max(levels[index], 0.0f) - m) * weight;
    if (target == m) continue;
    // A sine's own direction: A sin puts -A / 2 into the imaginary part.
    const kvnode::Fft::Bin direction = m > 1e-6f ? old / std::abs(old) : kvnode::Fft::Bin(0, -1);
    // The new bin less the old one. The floor at 0 matters for weights above 1, which could
    // overshoot below zero and flip the phase.
    delta[static_cast<std::size_t>(k)] = direction * (std::max(target, 0.0f) / 2) - old;
    changed = true;
  }
  if (!changed) return;
  std::vector<float> add(kCycle);
  CycleFft().Inverse(delta.data(), add.data());
  for (int i = 0; i < kCycle; ++i) frame[i] += add[i];
}

HarmonicStrokeLevels StrokeLevels(float hA, float dbA, float hB, float dbB, bool erase) {
  if (hA > hB) {
    std::swap(hA, hB);
    std::swap(dbA, dbB);
  }
  HarmonicStrokeLevels out;
  out.lo = std::clamp(static_cast<int>(std::floor(hA)), 1, kBins - 1);
  out.hi = std::clamp(static_cast<int>(std::floor(hB)), 1, kBins - 1);
  // hA and hB must be above 0 for the logarithms; HarmonicAt delivers 1..1024.
  const float span = std::log(hB) - std::log(hA);
  for (int k = out.lo; k <= out.hi; ++k) {
    // Harmonic k is judged at k + 0.5, the middle of its slot, along the logarithmic axis. From 2
    // at 0 dB to 8 at -24 dB, harmonic 4 gets t = 0.585, so -14 dB or about 0.2. A stroke without
    // width takes dbA.
    const float t = span > 1e-6f ? std::clamp((std::log(k + 0.5f) - std::log(hA)) / span, 0.0f, 1.0f) : 0;
    const float db = dbA + t * (dbB - dbA);
    out.levels.push_back(erase || db <= -89.5f ? 0 : std::pow(10.0f, db / 20));
  }
  return out;
}
