/*
 * Finds the notes in a stereo signal from one windowed spectrum per channel. Prepare has to set
 * the size first; Run then turns each channel into magnitudes, picks peaks with FindSpectralPeaks
 * and groups them into notes with EstimateNotes, which repeatedly takes the best fundamental and
 * claims its harmonics. The right channel's peaks are shifted down by the given offset, which puts
 * both channels on one scale before their peaks are merged. Between runs only the size, the tables
 * and the scratch buffers stay; notes from before reach a run only as hints.
 */
#include "editor/fxdisplays/pitch_analyser.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kLowestPeakHz = 20, kHighestPeakHz = 10000, kHighestPeakShare = 0.45;
constexpr float kLowestNoteHz = 15;
/// A spectrum whose strongest peak is quieter than this, as a sine's amplitude, holds no pitch.
constexpr float kQuietest = 0.0002f;
/// A peak this much weaker than another within four bins is that one's skirt.
constexpr float kSkirtShare = 0.056f;
// Together with the share above: a peak hides another within four bins when it is more than about
// 18 times as strong.
constexpr int kSkirtBins = 4;
constexpr double kLowestFundamentalHz = 25, kHighestSinglePeakHz = 5000;
constexpr int kMostDivisors = 8, kMostHarmonic = 48, kNotePasses = 8;

double Sinc(double x) { return std::abs(x) < 1e-6 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

/// Close matches need a peak this near; looser ones are allowed for the lowest harmonics.
double TightTolerance(double hz, double binHz) { return hz * 0.0025 + binHz * 0.15; }
// At 440 Hz with bins of 11.72 Hz the tight tolerance is 2.9 Hz and this one 10.7 Hz.
double LooseTolerance(double hz, double binHz) { return hz * 0.015 + binHz * 0.35; }

bool IsHarmonicOf(const SpectralPeak& peak, double fundamentalHz, double fundamentalAmplitude, double binHz) {
  // The nearest multiple: for 110 Hz, a peak at 332 Hz gives n = 3 and a distance of 2 Hz. Peaks
  // below half the fundamental give n = 0 and are refused.
  const long n = std::lround(peak.hz / fundamentalHz);
  if (n < 1 || n > kMostHarmonic) return false;
  const double distance = std::abs(peak.hz - n * fundamentalHz);
  // Above the third harmonic a loose match counts only for a peak no stronger than 0.3 of the
  // fundamental, so that a strong note nearby is not swallowed.
  return distance <= TightTolerance(peak.hz, binHz) ||
         (distance <= LooseTolerance(peak.hz, binHz) && (n <= 3 || peak.amplitude <= 0.3 * fundamentalAmplitude));
}

struct Fundamental {
  double hz, amplitude;
  double startAmplitude;  ///< Of the strongest peak, from which it was found.
};

/// The fundamental whose harmonics weigh the most among the free peaks, starting from the strongest; it claims them.
/// Without one, the strongest peak alone is claimed.
std::optional<Fundamental> FindFundamental(std::span<const SpectralPeak> peaks, std::vector<bool>& claimed,
                                           double binHz, double floor) {
  int strongest = -1;
  for (int i = 0; i < static_cast<int>(peaks.size()); ++i)
    if (!claimed[i] && (strongest < 0 || peaks[i].amplitude > peaks[strongest].amplitude)) strongest = i;
  // Nothing is claimed on this way out, unlike the one further down. EstimateNotes tells the two
  // apart by looking for strong peaks that are still free.
  if (strongest < 0 || peaks[strongest].amplitude < floor) return std::nullopt;
  const SpectralPeak top = peaks[strongest];

  const auto score = [&](double hz, double amplitude) {
    double sum = 0;
    for (size_t i = 0; i < peaks.size(); ++i)
      if (!claimed[i] && IsHarmonicOf(peaks[i], hz, amplitude, binHz)) sum += peaks[i].amplitude;
    return sum;
  };
  std::optional<SpectralPeak> best;
  double bestScore = 0;
  // Tries the strongest peak as harmonic 1 to 8 of a lower note. With peaks at 220 (0.5), 440
  // (1.0) and 660 Hz (0.3), divisor 1 scores 1.0 and divisor 2 scores 1.8, so 220 Hz wins.
  for (int divisor = 1; divisor <= kMostDivisors; ++divisor) {
    const double candidateHz = top.hz / divisor;
    if (candidateHz < kLowestFundamentalHz) break;
    // Too high to be a note by itself, though a lower peak may still explain it as a harmonic.
    if (divisor == 1 && top.hz > kHighestSinglePeakHz) continue;
    std::optional<SpectralPeak> standsFor;
    if (divisor == 1) {
      standsFor = top;
    } else {
      const auto tolerance = [&](double hz) {
        return divisor > 3 ? TightTolerance(hz, binHz) : LooseTolerance(hz, binHz);
      };
      // A lower candidate needs a real peak: near the divided frequency, at least 0.0178 as strong
      // as the top one, and landing on the top one when multiplied back. The strongest such peak
      // stands for it.
      for (size_t i = 0; i < peaks.size(); ++i) {
        const SpectralPeak& peak = peaks[i];
        if (claimed[i] || std::abs(peak.hz - candidateHz) > tolerance(candidateHz) ||
            peak.amplitude < 0.0178 * top.amplitude || std::abs(top.hz - divisor * peak.hz) > tolerance(top.hz))
          continue;
        if (!standsFor || peak.amplitude > standsFor->amplitude) standsFor = peak;
      }
    }
    if (!standsFor) continue;
    const double candidateScore = score(standsFor->hz, standsFor->amplitude);
    // A lower note has to explain over 10 % more than the best so far, so near ties stay with the
    // higher one.
    if (!best || candidateScore > 1.1 * bestScore) {
      best = standsFor;
      bestScore = candidateScore;
    }
  }
  if (!best) {
    // Claimed even without a note, or every later pass would start from the same peak again.
    claimed[strongest] = true;
    return std::nullopt;
  }
  for (size_t i = 0; i < peaks.size(); ++i)
    if (!claimed[i] && IsHarmonicOf(peaks[i], best->hz, best->amplitude, binHz)) claimed[i] = true;
  return Fundamental{best->hz, best->amplitude, top.amplitude};
}

/// Whether the higher note is only part of the lower one's series: close to one of its first three harmonics, or,
/// further up, no louder than twice the harmonics around it.
bool AreRelated(const PitchNote& a, const PitchNote& b, std::span<const SpectralPeak> peaks, double binHz) {
  const PitchNote& low = a.hz <= b.hz ? a : b;
  const PitchNote& high = a.hz <= b.hz ? b : a;
  const long n = std::lround(high.hz / low.hz);
  // These are judged by distance alone, however loud the higher note is.
  if (n >= 1 && n <= 3) return std::abs(high.hz - n * low.hz) <= high.hz * 0.03 + binHz * 0.5;
  if (n <= 3) return false;
  std::array<double, 4> around;
  int count = 0;
  // n is at least 4 here, so the lowest neighbour is harmonic 2. One without a peak is assumed to
  // fall off as 1 / harmonic.
  for (const long harmonic : {n - 2, n - 1, n + 1, n + 2}) {
    const double hz = harmonic * low.hz, tolerance = hz * 0.03 + binHz * 0.35;
    double amplitude = low.amplitude / harmonic;
    for (const SpectralPeak& peak : peaks)
      if (std::abs(peak.hz - hz) <= tolerance) amplitude = std::max<double>(amplitude, peak.amplitude);
    around[count++] = amplitude;
  }
  std::sort(around.begin(), around.end());
  // Twice the median of the four. For a low note of amplitude 1, n = 5 and no peaks around, they
  // are 0.33, 0.25, 0.17 and 0.14, and the limit is 0.42.
  return high.amplitude <= (around[1] + around[2]) / 2 * 2;
}

}  // namespace

// Doubling the size with the rate keeps the bins equally wide: 48000 / 4096, 96000 / 8192 and
// 192000 / 16384 are all 11.72 Hz.
int PitchAnalysisSize(double sampleRate) { return sampleRate <= 50000 ? 4096 : sampleRate <= 100000 ? 8192 : 16384; }

std::vector<SpectralPeak> FindSpectralPeaks(std::span<const float> magnitudes, int size, double sampleRate,
                                            float offsetHz) {
  std::vector<SpectralPeak> peaks;
  const double binHz = sampleRate / size;
  const int first = std::max(2, static_cast<int>(std::ceil(kLowestPeakHz / binHz)));
  const int last = std::min(
      static_cast<int>(std::floor(std::min(kHighestPeakShare * sampleRate, kHighestPeakHz) / binHz)), size / 2 - 2);
  // The loop below reads one bin beyond each end, so magnitudes[last + 1] has to exist.
  if (first + 4 >= last || static_cast<int>(magnitudes.size()) <= last + 1) return peaks;

  const auto range = magnitudes.subspan(first, last - first + 1);
  const float largest = *std::max_element(range.begin(), range.end());
  // A sine of amplitude A peaks at A * size / 4 under a Hann window, so this factor turns a
  // magnitude back into an amplitude.
  if (largest * 4 / size < kQuietest) return peaks;
  std::vector<float> sorted(range.begin(), range.end());
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const float median = sorted[sorted.size() / 2];
  // The median serves as the noise floor: a spectrum whose top does not stand ten times above it
  // is taken as noise.
  if (largest < 10 * median) return peaks;

  const float threshold = std::max(0.01f * largest, 4 * median);
  for (int k = first; k <= last; ++k) {
    const float here = magnitudes[k];
    // Strict on the left and not on the right, so two equal neighbouring bins give one peak and
    // not two or none.
    if (!(here > threshold && here > magnitudes[k - 1] && here >= magnitudes[k + 1])) continue;
    // The Hann window's two-point interpolation between the peak and its larger neighbour.
    const bool leftLarger = magnitudes[k - 1] > magnitudes[k + 1];
    const double ratio = std::max(magnitudes[k - 1], magnitudes[k + 1]) / here;
    // An equal neighbour gives half a bin, one half as high gives none. A ratio of 0.8 gives 0.33,
    // so bin 37 at 11.72 Hz per bin becomes 437.5 Hz.
    const double delta = std::clamp((2 * ratio - 1) / (ratio + 1) * (leftLarger ? -1 : 1), -0.5, 0.5);
    // The window's response this far from the bin's centre, about 0.85 at half a bin; dividing by
    // it restores the true amplitude.
    const double correction = std::max(Sinc(delta) / (1 - delta * delta), 1e-6);
    const double hz = (k + delta) * binHz - offsetHz;
    if (hz < kLowestNoteHz) continue;
    peaks.push_back({static_cast<float>(hz), static_cast<float>(here * (4.0 / size) / correction)});
  }

  // All skirts are marked against the full list before any is dropped, so the result does not
  // depend on the order of removal.
  std::vector<bool> skirt(peaks.size());
  for (size_t i = 0; i < peaks.size(); ++i)
    for (size_t j = 0; j < peaks.size(); ++j)
      skirt[i] = skirt[i] || (j != i && std::abs(peaks[j].hz - peaks[i].hz) <= kSkirtBins * binHz &&
                              peaks[j].amplitude > peaks[i].amplitude / kSkirtShare);
  std::vector<SpectralPeak> kept;
  for (size_t i = 0; i < peaks.size(); ++i)
    if (!skirt[i]) kept.push_back(peaks[i]);
  // Past the limit the strongest are kept and come out by strength; otherwise the order is by
  // frequency. Callers must not rely on either.
  if (kept.size() > kMostMergedPeaks) {
    std::partial_sort(kept.begin(), kept.begin() + kMostMergedPeaks, kept.end(),
                      [](const SpectralPeak& a, const SpectralPeak& b) { return a.amplitude > b.amplitude; });
    kept.resize(kMostMergedPeaks);
  }
  return kept;
}

PitchNotes EstimateNotes(std::span<const SpectralPeak> peaks, double binHz, std::span<const float> hints) {
  PitchNotes notes;
  if (peaks.empty()) return notes;
  const double most = std::max_element(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) {
                        return a.amplitude < b.amplitude;
                      })->amplitude;
  std::vector<bool> claimed(peaks.size());
  for (int pass = 0; pass < kNotePasses && !notes.Full(); ++pass) {
    // The first pass takes the strongest peak however quiet it is; later ones must start from at
    // least a tenth of it.
    const std::optional<Fundamental> found = FindFundamental(peaks, claimed, binHz, pass == 0 ? 0 : 0.1 * most);
    if (!found) {
      bool strongLeft = false;
      for (size_t i = 0; i < peaks.size(); ++i)
        strongLeft = strongLeft || (!claimed[i] && peaks[i].amplitude >= 0.1 * most);
      // A strong peak was claimed without giving a note, so the next pass tries the others.
      if (strongLeft) continue;
      break;
    }
    // After the first note, one that starts from a peak under 0.316 of the strongest is kept only
    // near a hint. Its peaks stay claimed either way.
    if (!notes.empty() && found->startAmplitude < 0.316 * most &&
        std::none_of(hints.begin(), hints.end(),
                     [&](float hint) { return std::abs(found->hz - hint) <= found->hz * 0.015 + binHz * 0.5; }))
      continue;
    const PitchNote note{static_cast<float>(found->hz), static_cast<float>(found->amplitude)};
    bool placed = false;
    for (PitchNote& stored : notes) {
      if (!AreRelated(stored, note, peaks, binHz)) continue;
      // Of two related notes the lower one stays, in the slot of the stored one.
      if (note.hz < stored.hz) stored = note;
      placed = true;
      break;
    }
    if (!placed) notes.Add(note);
  }
  SortFew(notes, [](const PitchNote& a, const PitchNote& b) { return a.hz < b.hz; });
  return notes;
}

bool ChakraPresent(const PitchResult& result, float hz, float share) {
  if (result.mergedPeaks.empty()) return false;
  // Relies on Run having sorted the merged peaks, strongest first.
  const float strongest = result.mergedPeaks[0].amplitude;
  return std::any_of(result.mergedPeaks.begin(), result.mergedPeaks.end(), [&](const SpectralPeak& peak) {
    return peak.amplitude >= 0.063f * strongest && std::abs(peak.hz - hz) <= hz * share;
  });
}

void PitchAnalyser::Prepare(int size) {
  // Keeps the window and buffers while the size stays the same, so repeated calls cost nothing.
  if (size == size_) return;
  size_ = size;
  fft_ = kvnode::Fft(size);
  window_.resize(size);
  for (int i = 0; i < size; ++i) window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / size));
  windowed_.resize(size);
  bins_.resize(fft_.BinCount());
  leftMagnitudes_.resize(fft_.BinCount());
  rightMagnitudes_.resize(fft_.BinCount());
}

// Each channel has a real transform of its own: the same magnitudes as one complex transform of both split in two.
std::span<const float> PitchAnalyser::Magnitudes(std::span<const float> signal, std::vector<float>& magnitudes) {
  for (int i = 0; i < size_; ++i) windowed_[i] = signal[i] * window_[i];
  fft_.Forward(windowed_.data(), bins_.data());
  for (size_t k = 0; k < bins_.size(); ++k) magnitudes[k] = std::abs(bins_[k]);
  // The constant part and the highest bin are no pitch. The returned span views `magnitudes`,
  // which is why each channel has a vector of its own.
  magnitudes.front() = magnitudes.back() = 0;
  return magnitudes;
}

PitchResult PitchAnalyser::Run(std::span<const float> left, std::span<const float> right, double sampleRate,
                               float offsetHz, std::span<const float> hints) {
  PitchResult result;
  PitchHints kept;
  for (const float hint : hints)
    if (hint > 0 && !kept.Full()) kept.Add(hint);
  // Also covers a Run before Prepare, when there is no size yet, and channels shorter than one
  // window; the result is then left empty.
  if (size_ <= 0 || sampleRate <= 1000 || static_cast<int>(std::min(left.size(), right.size())) < size_) return result;

  double product = 0, leftPower = 0, rightPower = 0;
  for (int i = 0; i < size_; ++i) {
    product += double{left[i]} * right[i];
    leftPower += double{left[i]} * left[i];
    rightPower += double{right[i]} * right[i];
  }
  const double powers = leftPower * rightPower;
  // 1 for equal channels, -1 for inverted ones, and 0 when either is silent, which avoids dividing
  // by zero.
  result.correlation = powers > 1e-20 ? static_cast<float>(std::clamp(product / std::sqrt(powers), -1.0, 1.0)) : 0;

  const double binHz = sampleRate / size_;
  const std::vector<SpectralPeak> leftPeaks =
      FindSpectralPeaks(Magnitudes(left, leftMagnitudes_), size_, sampleRate, 0);
  const std::vector<SpectralPeak> rightPeaks =
      FindSpectralPeaks(Magnitudes(right, rightMagnitudes_), size_, sampleRate, offsetHz);
  result.leftPresent = !leftPeaks.empty();
  result.rightPresent = !rightPeaks.empty();
  result.left = EstimateNotes(leftPeaks, binHz, {kept.begin(), kept.end()});
  result.rightRaw = EstimateNotes(rightPeaks, binHz, {kept.begin(), kept.end()});
  result.binauralOffsetHz = offsetHz;

  // Peaks within half a bin of each other count as one, and the louder replaces the other. The
  // notes above were estimated per channel, so the merge does not touch them.
  std::vector<SpectralPeak> merged = leftPeaks;
  for (const SpectralPeak& peak : rightPeaks) {
    const auto near = std::find_if(merged.begin(), merged.end(), [&](const SpectralPeak& other) {
      return std::abs(other.hz - peak.hz) <= binHz / 2;
    });
    if (near == merged.end()) {
      merged.push_back(peak);
    } else if (peak.amplitude > near->amplitude) {
      *near = peak;
    }
  }
  std::sort(merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.amplitude > b.amplitude; });
  // Add fails once the list is full, and after the sort only the weakest peaks are left out.
  for (const SpectralPeak& peak : merged)
    if (!result.mergedPeaks.Add(peak)) break;
  return result;
}
