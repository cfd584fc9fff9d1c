/*
 * Estimates the local period of a sound, in fractional samples, by autocorrelation. The
 * constructor fixes the window and transform sizes. For each position asked about, a window is
 * scored against shifted copies of itself, the scores are reduced to one peak per positive
 * stretch, and a peak is chosen or the position is reported as having no clear pitch.
 */
#include "files/wavetables/period_finder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace {

// The window holds two such periods and lags cover half of it: at 44100 Hz, 3528 samples and lags
// up to 1763.
constexpr double kLowestPitchHz = 25;
constexpr std::size_t kLongestWindow = 16384;
constexpr double kClearPitchLikeness = 0.6;
/// Every multiple of the period is a peak too, so the first that comes this close to the best one wins.
constexpr double kNearBestShare = 0.93;

struct Peak {
  double lag, height;
};

/// The highest point of each positive stretch but the one around lag 0, refined by a parabola.
std::vector<Peak> FindPeaks(const std::vector<double>& likeness) {
  std::vector<Peak> peaks;
  bool startsStretch = false;
  for (std::size_t lag = 1; lag + 1 < likeness.size(); ++lag) {
    const double before = likeness[lag - 1], here = likeness[lag], after = likeness[lag + 1];
    if (here <= 0) startsStretch = true;
    if (here <= 0 || here <= before || here < after) continue;
    // The tests above make the divisor negative, so never zero. Values 0, 1, 1 give an offset of
    // 0.5, the middle of the plateau.
    const double offset = 0.5 * (before - after) / (before - 2 * here + after);
    const Peak peak = {static_cast<double>(lag) + offset, here - 0.25 * (before - after) * offset};
    if (startsStretch) {
      peaks.push_back(peak);
    } else if (!peaks.empty() && peak.height > peaks.back().height) {
      peaks.back() = peak;
    }
    startsStretch = false;
  }
  return peaks;
}

}  // namespace

// The transform is over twice the window, so the zero padding keeps shifted copies from wrapping
// round. `windowSize_` must be declared before `fft_`, which reads it.
PeriodFinder::PeriodFinder(std::span<const float> samples, double sampleRate)
    : samples_(samples),
      windowSize_(
          std::min({samples.size(), static_cast<std::size_t>(2 * sampleRate / kLowestPitchHz), kLongestWindow})),
      fft_(static_cast<int>(std::bit_ceil(2 * windowSize_ + 4))) {}

std::vector<double> PeriodFinder::Likeness(std::span<const float> window) {
  const double mean = std::accumulate(window.begin(), window.end(), 0.0) / static_cast<double>(window.size());
  std::vector<float> signal(fft_.Size()), correlation(fft_.Size());
  std::ranges::transform(window, signal.begin(), [mean](float sample) { return static_cast<float>(sample - mean); });
  std::vector<kvnode::Fft::Bin> bins(fft_.BinCount());
  fft_.Forward(signal.data(), bins.data());
  for (kvnode::Fft::Bin& bin : bins) bin = std::norm(bin);
  fft_.Inverse(bins.data(), correlation.data(), 1.0f / static_cast<float>(fft_.Size()));

  std::vector<double> likeness(window.size() / 2);
  // Dividing by the energy of both overlapping parts keeps long lags comparable with short ones. A
  // silent window stays all zeros.
  double overlapEnergy = 2 * correlation[0];
  for (std::size_t lag = 0; lag < likeness.size() && overlapEnergy > 0; ++lag) {
    likeness[lag] = 2 * correlation[lag] / overlapEnergy;
    const double first = signal[lag], last = signal[window.size() - 1 - lag];
    overlapEnergy -= first * first + last * last;
  }
  return likeness;
}

std::optional<double> PeriodFinder::PeriodAround(std::size_t centre) {
  // Near either end the window shifts inwards and keeps its full length.
  const std::size_t start = std::min(centre - std::min(centre, windowSize_ / 2), samples_.size() - windowSize_);
  const std::vector<Peak> peaks = FindPeaks(Likeness(samples_.subspan(start, windowSize_)));
  double best = 0;
  for (const Peak& peak : peaks) best = std::max(best, peak.height);
  if (best < kClearPitchLikeness) return std::nullopt;
  // Heights 0.95 at lag 100 and 0.98 at lag 200 give 100, since 0.95 exceeds 0.911. The best peak
  // itself qualifies, so the search cannot fail.
  return std::ranges::find_if(peaks, [best](const Peak& peak) { return peak.height >= kNearBestShare * best; })->lag;
}
