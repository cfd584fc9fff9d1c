/*
 * Turns the sound into a curve of loudness rises and scores tempos by how well that curve repeats
 * after one beat and after two. A coarse scan over the whole range finds the neighbourhood, and a
 * fine scan around its winner refines it. The length of the sound may then correct the result to a
 * whole number of beats. Sounds that are too short, hold non-finite frames or show no repetition
 * give the zero result.
 */
#include "plugin/sampler_edit/tempo_detector.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kShortestSeconds = 1.5, kStepSeconds = 0.01;
constexpr int kFewestSteps = 100;
constexpr double kSlowest = 70, kFastest = 180, kCoarseStep = 0.5, kFineReach = 0.5, kFineStep = 0.05;
constexpr double kBeatTolerance = 0.02;
constexpr int kUsualBeats[] = {4, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};

// Windows of two steps overlap by one, and the 1e-10 keeps the logarithm finite in silence.
// Without taking off the mean, evenly spread rises would score at every lag.
std::vector<double> OnsetCurve(std::span<const float> mono, int step) {
  const std::size_t steps = mono.size() / step;
  std::vector<double> envelope;
  for (std::size_t i = 0; i + 1 < steps; ++i) {
    double square = 0;
    for (std::size_t k = i * step; k < (i + 2) * step; ++k) square += static_cast<double>(mono[k]) * mono[k];
    envelope.push_back(std::log(square / (2 * step) + 1e-10));
  }
  std::vector<double> rises;
  for (std::size_t i = 1; i < envelope.size(); ++i) rises.push_back(std::max(0.0, envelope[i] - envelope[i - 1]));
  if (rises.empty()) return rises;
  double mean = 0;
  for (const double rise : rises) mean += rise;
  mean /= static_cast<double>(rises.size());
  for (double& rise : rises) rise -= mean;
  return rises;
}

// Dividing by the overlap keeps long lags comparable with short ones. A lag between two steps
// mixes both: 85.7 takes 0.3 of lag 85 and 0.7 of lag 86.
double Autocorrelation(const std::vector<double>& curve, double lag) {
  const auto whole = static_cast<std::size_t>(lag);
  const double fraction = lag - static_cast<double>(whole);
  const auto at = [&](std::size_t k) {
    if (k >= curve.size()) return 0.0;
    double sum = 0;
    for (std::size_t i = 0; i + k < curve.size(); ++i) sum += curve[i] * curve[i + k];
    return sum / static_cast<double>(curve.size() - k);
  };
  return at(whole) * (1 - fraction) + at(whole + 1) * fraction;
}

}  // namespace

DetectedTempo DetectTempo(std::span<const float> mono, double sampleRate) {
  if (!(sampleRate > 0) || static_cast<double>(mono.size()) < kShortestSeconds * sampleRate) return {};
  if (!std::ranges::all_of(mono, [](float x) { return std::isfinite(x); })) return {};
  const int step = std::max(1, static_cast<int>(std::round(sampleRate * kStepSeconds)));
  const std::vector<double> curve = OnsetCurve(mono, step);
  if (std::ssize(curve) < kFewestSteps) return {};
  // The true step rate, not a flat 100: at 22050 Hz a step rounds to 221 frames, which gives 99.77
  // steps a second.
  const double stepsPerSecond = sampleRate / step;
  const auto score = [&](double bpm) {
    const double lag = 60 / bpm * stepsPerSecond;
    return Autocorrelation(curve, lag) + 0.5 * Autocorrelation(curve, 2 * lag);
  };

  double best = kSlowest, bestScore = -1e300, positiveSum = 0;
  int positives = 0;
  for (double bpm = kSlowest; bpm <= kFastest + 1e-9; bpm += kCoarseStep) {
    const double s = score(bpm);
    if (s > 0) positiveSum += s, ++positives;
    if (s > bestScore) bestScore = s, best = bpm;
  }
  if (positives == 0) return {};
  const double coarse = best;
  for (double bpm = coarse - kFineReach; bpm <= coarse + kFineReach + 1e-9; bpm += kFineStep) {
    if (bpm < kSlowest || bpm > kFastest) continue;
    if (const double s = score(bpm); s > bestScore) bestScore = s, best = bpm;
  }
  DetectedTempo tempo{best, bestScore / (positiveSum / positives)};

  const double seconds = static_cast<double>(mono.size()) / sampleRate;
  const double beats = seconds * best / 60;
  // A 4 s sound measured at 119.5 BPM holds 7.97 beats, within 2 % of 8, so it gets 8 * 60 / 4 =
  // 120.
  double nearest = 0, nearestError = kBeatTolerance;
  for (const int usual : kUsualBeats)
    if (const double error = std::abs(beats - usual) / usual; error <= nearestError)
      nearestError = error, nearest = usual;
  if (nearest > 0) {
    const double exact = nearest * 60 / seconds;
    if (exact >= kSlowest && exact <= kFastest) tempo.bpm = exact;
  }
  return tempo;
}
