/*
 * Each sample goes into a history and a zero-crossing counter. Every 128 samples the last 512 are
 * windowed and transformed, and the new magnitudes replace the old ones while the flux is summed.
 * Centroid, formants and cepstrum are then read from those stored magnitudes, so they must come
 * after that loop. Results keep their last value between updates.
 */
#include "engine/audioin/input_features.h"

#include <numeric>
#include <utility>

#include "dsp/fast_math.h"
#include "engine/audioin/hann_window.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 80, kHighestMelHz = 8000;
constexpr float kCentroidOctaves = 7;
constexpr float kFullFlux = 30;
constexpr float kLowestFormantHz = 200, kHighestFormantHz = 3000, kFullF1Hz = 1500, kFullF2Hz = 4000;
constexpr float kCrossingWindowSeconds = 0.00533333f, kFullCrossingsPerSecond = 24000;
constexpr float kLevelRangeDb = 60, kDbPerNeperOfPower = 4.342945f, kCepstrumScale = 0.125f * 0.3f;

float HzToMel(float hz) { return 2595 * std::log10(1 + hz / 700); }
float MelToHz(float mel) { return 700 * (std::pow(10.0f, mel / 2595) - 1); }

}  // namespace

void InputFeatures::Prepare(double analysisRate) {
  *this = {};
  rate_ = static_cast<float>(analysisRate);
  binHz_ = rate_ / kFrameLength;
  fft_ = Fft(kFrameLength);
  window_ = SampledHannWindow(kFrameLength, kFrameLength - 1);
  history_.Prepare(kFrameLength);
  crossingWindow_ = std::max(64, static_cast<int>(rate_ * kCrossingWindowSeconds));
  const float lowest = HzToMel(kLowestHz), highest = HzToMel(Min(rate_ / 2 - 100, kHighestMelHz));
  // Band n spans edges n to n + 2 and peaks at n + 1, so neighbouring bands overlap and 16 bands
  // need 18 edges.
  for (int edge = 0; edge < kMelBands + 2; ++edge)
    melEdgesHz_[edge] = MelToHz(Lerp(lowest, highest, edge / (kMelBands + 1.0f)));
}

void InputFeatures::Push(float x) {
  history_.Write(x);
  CountZeroCrossings(x);
  if (++sinceFrame_ < kHop) return;
  sinceFrame_ = 0;
  AnalyseFrame();
}

void InputFeatures::CountZeroCrossings(float x) {
  const int sign = x >= 0 ? 1 : -1;
  // The sign starts at 0, so the first sample never counts as a crossing. A sample of exactly 0
  // counts as positive.
  if (std::exchange(lastSign_, sign) == -sign) ++crossings_;
  if (++crossingSamples_ < crossingWindow_) return;
  // A 1 kHz tone crosses 2000 times a second, which gives about 0.083.
  values_.zcr = Clamp01(crossings_ * rate_ / crossingWindow_ / kFullCrossingsPerSecond);
  crossings_ = crossingSamples_ = 0;
}

void InputFeatures::AnalyseFrame() {
  std::array<float, kFrameLength> frame;
  std::array<Fft::Bin, kBins> bins;
  for (int i = 0; i < kFrameLength; ++i) frame[i] = history_.Read(kFrameLength - 1 - i) * window_[i];
  fft_.Forward(frame.data(), bins.data());

  float rise = 0;
  for (int k = 1; k < kBins; ++k) {
    const float magnitude = Sqrt(std::norm(bins[k]));
    // Only bins that grew add to the flux, so a decaying sound gives none.
    rise += Max(magnitude - std::exchange(magnitudes_[k], magnitude), 0);
  }
  values_.flux = Clamp01(rise / kFullFlux);
  // Octaves above 80 Hz: 640 Hz is three of them, giving 3 / 7. Silence has centroid 0, which is
  // raised to 80 Hz and gives 0.
  values_.centroid = Clamp01(std::log2(Max(Centroid(), kLowestHz) / kLowestHz) / kCentroidOctaves);
  FindFormants();
  FindCepstrum();
}

float InputFeatures::Centroid() const {
  float weighted = 0, sum = 0;
  for (int k = 1; k < kBins; ++k) {
    weighted += k * magnitudes_[k];
    sum += magnitudes_[k];
  }
  return sum > 1e-9f ? binHz_ * weighted / sum : 0;
}

void InputFeatures::FindFormants() {
  // At 48 kHz bins are 93.75 Hz apart and the search runs over bins 3 to 30. The limits also keep
  // both neighbours of a bin within the array.
  const int first = std::max(2, static_cast<int>(kLowestFormantHz / binHz_)) + 1;
  const int end = std::min(static_cast<int>(kHighestFormantHz / binHz_), kBins - 2) - 1;
  // Bin 0 stands for no peak: its magnitude is kept at 0.
  int largest = 0, second = 0;
  for (int k = first; k < end; ++k) {
    if (magnitudes_[k] <= magnitudes_[k - 1] || magnitudes_[k] <= magnitudes_[k + 1]) continue;
    if (magnitudes_[k] > magnitudes_[largest]) {
      second = std::exchange(largest, k);
    } else if (magnitudes_[k] > magnitudes_[second]) {
      second = k;
    }
  }
  // The two strongest peaks are sorted by frequency, not strength: bins 16 and 8 give f1 = 750 /
  // 1500 and f2 = 1500 / 4000. A lone peak goes to f2 and leaves f1 at 0.
  values_.f1 = Clamp01(std::min(largest, second) * binHz_ / kFullF1Hz);
  values_.f2 = Clamp01(std::max(largest, second) * binHz_ / kFullF2Hz);
}

float InputFeatures::MelEnergy(int band) const {
  const float low = melEdgesHz_[band], centre = melEdgesHz_[band + 1], high = melEdgesHz_[band + 2];
  float energy = 0;
  for (int k = static_cast<int>(low / binHz_) + 1; k < kBins && k * binHz_ < high; ++k) {
    const float hz = k * binHz_;
    const float weight = hz < centre ? (hz - low) / (centre - low) : (high - hz) / (high - centre);
    energy += magnitudes_[k] * magnitudes_[k] * weight;
  }
  return energy;
}

void InputFeatures::FindCepstrum() {
  std::array<float, kMelBands> levels;
  for (int band = 0; band < kMelBands; ++band) levels[band] = MelEnergy(band);
  // Bands are held to at most 60 dB below the loudest, and the absolute floor keeps the logarithm
  // finite in silence.
  const float floor = Max(std::ranges::max(levels) * 1e-6f, 1e-12f);
  for (float& level : levels) level = std::log(Max(level, floor));
  const float mean = std::accumulate(levels.begin(), levels.end(), 0.0f) / kMelBands;

  // A mean level of 0 dB gives 1, and -30 dB gives 0.5.
  values_.mfcc[0] = Clamp01(1 + mean * kDbPerNeperOfPower / kLevelRangeDb);
  for (int order = 1; order < std::ssize(values_.mfcc); ++order) {
    float sum = 0;
    for (int band = 0; band < kMelBands; ++band)
      sum += SinCycles(0.25f + order * (band + 0.5f) / (2 * kMelBands)) * (levels[band] - mean);
    // A flat spectrum gives a sum of 0 and so rests at 0.5.
    values_.mfcc[order] = Clamp01(0.5f + kCepstrumScale * sum);
  }
}

}  // namespace kvnode
