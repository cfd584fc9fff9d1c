/*
 * Finds the frames at which a sound strikes anew, in rising order. Magnitudes takes a spectrum at
 * each hop, PercussiveMask holds down what lasts over time, and Flux sums up how much each window
 * rose above the one before. DetectHits picks the peaks of that curve and turns their windows back
 * into frames. A start at frame 0 is judged apart, by level.
 */
#include "plugin/sampler_edit/hit_detector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/fft.h"

namespace {

constexpr int kWindow = 1024, kBaseHop = 256, kBins = kWindow / 2 + 1;
constexpr int kShortestInput = 1280;
constexpr std::int64_t kMostWindows = 20000;
constexpr int kMedianSpan = 31;
constexpr double kPeakRadiusSeconds = 0.10666667, kMeanBackSeconds = 0.26666667;
constexpr int kFewestWindowsBetween = 12;
constexpr float kCompression = 100;
/// Of the sample's peak, that its first window must reach to start on a hit.
constexpr float kStartingHitLevel = 0.1f, kSilence = 1e-5f;

using Grid = std::vector<float>;  // window-major: [window * kBins + bin]

// The caller must choose `windows` so that the last one still fits: (windows - 1) * hop + kWindow
// may not exceed the length of `mono`.
Grid Magnitudes(std::span<const float> mono, int hop, std::int64_t windows) {
  const kvnode::Fft fft(kWindow);
  std::vector<float> hann(kWindow), frame(kWindow);
  float sum = 0;
  for (int i = 0; i < kWindow; ++i) {
    hann[i] = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * i / kWindow);
    sum += hann[i];
  }
  std::vector<kvnode::Fft::Bin> bins(kBins);
  Grid grid(windows * kBins);
  for (std::int64_t w = 0; w < windows; ++w) {
    for (int i = 0; i < kWindow; ++i) frame[i] = mono[w * hop + i] * hann[i];
    fft.Forward(frame.data(), bins.data(), 2 / sum);
    for (int b = 0; b < kBins; ++b) grid[w * kBins + b] = std::abs(bins[b]);
  }
  return grid;
}

/// The median of the `count` values from `first` on, `stride` apart.
float MedianOf(const float* first, int count, std::ptrdiff_t stride) {
  // The fixed array allows at most kMedianSpan values. An even count gives the upper of the two
  // middle ones.
  std::array<float, kMedianSpan> values;
  for (int i = 0; i < count; ++i) values[i] = first[i * stride];
  const auto middle = values.begin() + count / 2;
  std::nth_element(values.begin(), middle, values.begin() + count);
  return *middle;
}

/// Median filters along time (the harmonic part) and along frequency (the percussive part).
Grid PercussiveMask(const Grid& magnitudes, std::int64_t windows, double weight) {
  // 15 neighbours on either side; at the edges the span shrinks, so window 0 uses 16 values.
  constexpr int kHalf = kMedianSpan / 2;
  // Bin by bin, so that a bin's neighbours in time lie side by side.
  Grid byBin(magnitudes.size());
  for (std::int64_t w = 0; w < windows; ++w)
    for (int b = 0; b < kBins; ++b) byBin[b * windows + w] = magnitudes[w * kBins + b];
  Grid masked(magnitudes.size());
  for (std::int64_t w = 0; w < windows; ++w) {
    const std::int64_t from = std::max<std::int64_t>(0, w - kHalf), to = std::min(windows - 1, w + kHalf);
    for (int b = 0; b < kBins; ++b) {
      // A steady tone keeps its level from window to window and gives a high median here. A strike
      // spreads over many bins and gives a high one along frequency.
      const double harmonic = MedianOf(&byBin[b * windows + from], static_cast<int>(to - from + 1), 1);
      const int low = std::max(0, b - kHalf), high = std::min(kBins - 1, b + kHalf);
      const double percussive = MedianOf(&magnitudes[w * kBins + low], high - low + 1, 1);
      const double p2 = percussive * percussive, denominator = p2 + weight * harmonic * harmonic;
      // A share between 0 and 1: with percussive 2, harmonic 1 and weight 4 it is 4 / 8 = 0.5.
      // Silence would divide zero by zero, so it gets 0.
      const double mask = denominator > 0 ? p2 / denominator : 0;
      // The logarithm lets quiet strikes count beside loud ones: masked magnitudes of 0.01 and 1
      // become about 0.69 and 4.6.
      masked[w * kBins + b] = std::log1p(kCompression * static_cast<float>(mask) * magnitudes[w * kBins + b]);
    }
  }
  return masked;
}

std::vector<float> Flux(const Grid& compressed, std::int64_t windows) {
  std::vector<float> flux(windows, 0);
  // Window 0 has nothing before it and stays 0. Only rises are added, so a sound that dies away
  // gives nothing.
  for (std::int64_t w = 1; w < windows; ++w)
    for (int b = 0; b < kBins; ++b)
      flux[w] += std::max(0.0f, compressed[w * kBins + b] - compressed[(w - 1) * kBins + b]);
  const float peak = *std::ranges::max_element(flux);
  // Scaling the peak to 1 makes the thresholds independent of loudness. A curve of zeros stays so
  // and yields no peaks.
  if (peak > 0)
    for (float& value : flux) value /= peak;
  return flux;
}

}  // namespace

std::vector<std::int64_t> DetectHits(std::span<const float> mono, double sampleRate, double sensitivity,
                                     double minGapMs) {
  const auto n = static_cast<std::int64_t>(mono.size());
  if (n < kShortestInput || !(sampleRate > 0)) return {};
  sensitivity = std::isfinite(sensitivity) ? std::clamp(sensitivity, 0.0, 1.0) : 0.6;
  minGapMs = std::isfinite(minGapMs) ? std::max(minGapMs, 0.0) : 0;

  const std::int64_t plainWindows = (n - kWindow) / kBaseHop + 1;
  // Long sounds get a wider hop, which bounds the size of the grids: up to 20000 windows it is
  // 256, and 50000 plain windows make it 768.
  const int hop = kBaseHop * static_cast<int>((plainWindows + kMostWindows - 1) / kMostWindows);
  const std::int64_t windows = (n - kWindow) / hop + 1;
  // A lower sensitivity weighs lasting sound more heavily against a strike: 16 at 0, about 6.55 at
  // 0.6 and 2.56 at 1.
  const double weight = std::pow(2.4 * (1 - sensitivity) + 1.6, 2);
  const std::vector<float> flux = Flux(PercussiveMask(Magnitudes(mono, hop, windows), windows, weight), windows);

  const double windowsPerSecond = sampleRate / hop;
  const auto radius = static_cast<std::int64_t>(std::round(kPeakRadiusSeconds * windowsPerSecond));
  const auto meanBack = static_cast<std::int64_t>(std::round(kMeanBackSeconds * windowsPerSecond));
  // At a sensitivity of 0.6 a peak must reach 0.212 of the strongest and stand 0.058 above its
  // local mean.
  const double threshold = std::clamp(0.12 + 0.23 * (1 - sensitivity), 0.05, 0.45);
  const double lift = std::clamp(0.13 - 0.12 * sensitivity, 0.008, 0.3);
  // At 48000 Hz and a hop of 256, 35 ms make 7 windows, so the minimum of 12 holds, which is 64
  // ms.
  const auto gapWindows = std::max<std::int64_t>(
      kFewestWindowsBetween, static_cast<std::int64_t>(std::ceil(minGapMs / 1000 * windowsPerSecond)));
  const auto gapFrames = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::round(minGapMs / 1000 * sampleRate)));

  std::vector<std::int64_t> hits;
  // Starts far enough back that the distance test cannot turn down the first windows.
  std::int64_t lastWindow = -gapWindows, lastFrame = 0;
  for (std::int64_t w = 0; w < windows; ++w) {
    const float strength = flux[w];
    if (strength <= 0 || strength < threshold || w - lastWindow < gapWindows) continue;
    bool strongest = true;
    for (std::int64_t t = std::max<std::int64_t>(0, w - radius); t <= std::min(windows - 1, w + radius) && strongest;
         ++t)
      strongest = flux[t] <= strength;
    if (!strongest) continue;
    double mean = 0;
    const std::int64_t from = std::max<std::int64_t>(0, w - meanBack), to = std::min(windows - 1, w + 1);
    for (std::int64_t t = from; t <= to; ++t) mean += flux[t];
    mean /= static_cast<double>(to - from + 1);
    if (strength < mean + lift) continue;
    // Noted before the frame is tested, so a peak whose frame is turned down below still holds off
    // the windows after it.
    lastWindow = w;
    // The peak comes later than the onset, so the search walks back down to the foot of the rise.
    std::int64_t start = w;
    while (start > 0 && flux[start - 1] < flux[start]) --start;
    // The frame is where the newest `hop` frames of that window begin: with a hop of 256, window
    // 10 gives 768 + 2560 = 3328. With a hop wider than the window it is the window's own start.
    const std::int64_t frame = std::max(0, kWindow - hop) + static_cast<std::int64_t>(hop) * start;
    if (frame >= n || (!hits.empty() && frame - lastFrame <= gapFrames)) continue;
    hits.push_back(frame);
    lastFrame = frame;
  }
  // No window comes before the first to rise from: a sound that starts with the sample is a hit of its own.
  const auto level = [&](std::int64_t from, std::int64_t to) {
    float peak = 0;
    for (std::int64_t i = from; i < to; ++i) peak = std::isfinite(mono[i]) ? std::max(peak, std::abs(mono[i])) : peak;
    return peak;
  };
  const float whole = level(0, n);
  // The first hit must lie beyond the gap, or the start would make a second hit close to it. The
  // first window must reach a tenth of the overall peak, so a quiet lead-in does not count.
  if ((hits.empty() || hits.front() > gapFrames) && whole > kSilence && level(0, kWindow) >= kStartingHitLevel * whole)
    hits.insert(hits.begin(), 0);
  return hits;
}
