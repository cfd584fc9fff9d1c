/*
 * Edits a wavetable in place, frame by frame, with a scope deciding which frames may change. The
 * editing tools first reject a table of the wrong size by returning false, then walk the frames in
 * order. Blends and level changes work on the samples directly, while the spectral morph and the
 * search for the best rotation go through one shared FFT. Where a tool reads neighbouring frames,
 * the order of writing matters: some work from a copy, and phase alignment deliberately reads what
 * it has just written.
 */
#include "model/wavetable/wt_table_tools.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/fft.h"
#include "model/wavetable/wt_compositor.h"

namespace {

constexpr float kSilentPeak = 0.000001f;
constexpr int kLoopBlendFrames = 24;
constexpr int kSmoothMaxRadius = 6;
constexpr int kMaxDirectCandidates = 64;
// A fraction of the highest correlation the two frames' energies allow.
constexpr double kCandidateTolerance = 0.0001;
constexpr float kSilentBin = 0.000001f;

using Bins = std::vector<kvnode::Fft::Bin>;

bool IsWhole(std::span<const float> table) { return table.size() == kWtTableSamples; }

std::span<float> Frame(std::span<float> table, int frame) {
  return table.subspan(std::size_t{kWtFrameSize} * frame, kWtFrameSize);
}
std::span<const float> Frame(std::span<const float> table, int frame) {
  return table.subspan(std::size_t{kWtFrameSize} * frame, kWtFrameSize);
}

// Built on the first call and shared from then on; initialisation of a local static is
// thread-safe.
const kvnode::Fft& FrameFft() {
  static const kvnode::Fft fft(kWtFrameSize);
  return fft;
}

// The 1/2048 scale is applied here, so `WriteSpectrum` gives back samples at their original level
// without scaling.
Bins Spectrum(std::span<const float> frame) {
  Bins bins(FrameFft().BinCount());
  FrameFft().Forward(frame.data(), bins.data(), 1.0f / kWtFrameSize);
  return bins;
}

// Takes the bins by value, so the inverse transform is handed a buffer of its own; callers move
// theirs in.
void WriteSpectrum(Bins bins, std::span<float> frame) { FrameFft().Inverse(bins.data(), frame.data()); }

double Energy(std::span<const float> frame) {
  double sum = 0;
  for (const float x : frame) sum += double{x} * x;
  return sum;
}

double DirectCorrelation(std::span<const float> previous, std::span<const float> current, int shift) {
  double sum = 0;
  for (int j = 0; j < kWtFrameSize; ++j) sum += double{previous[j]} * current[(j + shift) % kWtFrameSize];
  return sum;
}

// Compares all 2048 shifts at 2048 products each, about 4.2 million. The strict comparison keeps
// the smallest shift on a tie.
int BestShiftByScan(std::span<const float> previous, std::span<const float> current) {
  int best = 0;
  double bestValue = DirectCorrelation(previous, current, 0);
  for (int shift = 1; shift < kWtFrameSize; ++shift)
    if (const double value = DirectCorrelation(previous, current, shift); value > bestValue) {
      best = shift;
      bestValue = value;
    }
  return best;
}

// Sample k is the sum over j of previous[j] x current[(j + k) mod 2048].
std::vector<float> CircularCorrelation(std::span<const float> previous, std::span<const float> current) {
  Bins a = Spectrum(previous);
  const Bins b = Spectrum(current);
  // Both spectra carry a factor of 1/2048, so their product has one too many; multiplying by the
  // frame size restores the plain sum.
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = std::conj(a[k]) * b[k] * static_cast<float>(kWtFrameSize);
  std::vector<float> correlation(kWtFrameSize);
  WriteSpectrum(std::move(a), correlation);
  return correlation;
}

}  // namespace

// A mask with one entry per frame overrides mode and range; a mask of another size is ignored. The
// range includes both ends, and frames outside the table are never contained.
bool FrameScope::Contains(int frame) const {
  if (frameMask.size() == kWtFrames) return frame >= 0 && frame < kWtFrames && frameMask[frame] != 0;
  if (frame < 0 || frame >= kWtFrames) return false;
  const bool inside = frame >= rangeStart && frame <= rangeEnd;
  switch (mode) {
    case FrameRangeMode::All: return true;
    case FrameRangeMode::Inside: return inside;
    case FrameRangeMode::Outside: return !inside;
    case FrameRangeMode::Selected: return frame == selFrame;
  }
  return true;
}

std::vector<std::uint8_t> FrameScope::Flags() const {
  std::vector<std::uint8_t> flags(kWtFrames);
  for (int frame = 0; frame < kWtFrames; ++frame) flags[frame] = Contains(frame) ? 1 : 0;
  return flags;
}

// The range ends are the anchors and stay unchanged, even when the scope excludes them. For a
// range of 10 to 14, frame 11 takes a quarter of the way from 10 to 14. With fewer than three
// frames there is nothing between the anchors.
bool InterpolateFrames(std::span<float> table, const FrameScope& scope) {
  const int a = scope.rangeStart, b = scope.rangeEnd;
  if (!IsWhole(table) || b - a < 2) return false;
  const std::vector<float> first(Frame(table, a).begin(), Frame(table, a).end());
  const std::vector<float> last(Frame(table, b).begin(), Frame(table, b).end());
  for (int f = a + 1; f < b; ++f) {
    if (!scope.Contains(f)) continue;
    const float t = static_cast<float>(f - a) / static_cast<float>(b - a);
    const std::span<float> frame = Frame(table, f);
    for (int i = 0; i < kWtFrameSize; ++i) frame[i] = first[i] + t * (last[i] - first[i]);
  }
  return true;
}

// Blends magnitude and phase separately, so partials of opposite phase turn into one another where
// a plain mix of samples would cancel them halfway.
bool SpectralMorphFrames(std::span<float> table, const FrameScope& scope) {
  const int a = scope.rangeStart, b = scope.rangeEnd;
  if (!IsWhole(table) || a < 0 || b >= kWtFrames || b - a < 2) return false;
  const Bins from = Spectrum(Frame(std::span<const float>(table), a));
  const Bins to = Spectrum(Frame(std::span<const float>(table), b));
  const std::size_t nyquist = from.size() - 1;
  for (int f = a + 1; f < b; ++f) {
    if (!scope.Contains(f)) continue;
    const float t = static_cast<float>(f - a) / static_cast<float>(b - a);
    Bins bins(from.size());
    // The first and last bins of a real signal are real numbers, so they are mixed directly;
    // turning their phase would make them complex.
    bins[0] = (1 - t) * from[0] + t * to[0];
    bins[nyquist] = (1 - t) * from[nyquist] + t * to[nyquist];
    for (std::size_t k = 1; k < nyquist; ++k) {
      const float ma = std::abs(from[k]), mb = std::abs(to[k]);
      float pa = std::arg(from[k]), pb = std::arg(to[k]);
      // A silent bin has no meaningful phase and borrows the other's, so that a partial fades in
      // or out without rotating.
      if (ma < kSilentBin) pa = pb;
      if (mb < kSilentBin) pb = pa;
      // Takes the shorter way round: from 3.0 to -3.0 the raw difference is -6.0, the remainder
      // about 0.28.
      const float difference = std::remainder(pb - pa, 2 * std::numbers::pi_v<float>);
      bins[k] = std::polar((1 - t) * ma + t * mb, pa + t * difference);
    }
    WriteSpectrum(std::move(bins), Frame(table, f));
  }
  return true;
}

// One factor for all frames in scope, taken from their common peak, so their levels relative to
// one another survive. Silence or an empty scope returns false and leaves the table as it was.
bool NormalizeFrames(std::span<float> table, const FrameScope& scope, float target) {
  if (!IsWhole(table)) return false;
  float peak = 0;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f))
      for (const float x : Frame(table, f)) peak = std::max(peak, std::abs(x));
  if (!(peak >= kSilentPeak)) return false;
  const float factor = target / peak;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f))
      for (float& x : Frame(table, f)) x *= factor;
  return true;
}

// Averages each sample with the same sample of nearby frames, then moves it towards that mean by
// `strength`. Neighbours outside the scope are read but not changed.
bool SmoothFrames(std::span<float> table, const FrameScope& scope, float strength) {
  if (!IsWhole(table)) return false;
  if (scope.frameMask.empty() && scope.mode == FrameRangeMode::Inside && scope.rangeEnd - scope.rangeStart < 2)
    return false;
  const float s = std::clamp(strength, 0.0f, 1.0f);
  // The radius grows with the strength: 0 gives 1, 0.5 gives 4 and 1 gives 6.
  const int g = std::clamp(static_cast<int>(std::lround(5 * s + 1)), 1, kSmoothMaxRadius);
  // Without the copy, frames already smoothed would leak into the means of the ones after them.
  const std::vector<float> copy(table.begin(), table.end());
  for (int f = 0; f < kWtFrames; ++f) {
    if (!scope.Contains(f)) continue;
    const std::span<float> frame = Frame(table, f);
    for (int i = 0; i < kWtFrameSize; ++i) {
      double sum = 0, weights = 0;
      for (int d = -g; d <= g; ++d) {
        // Triangular weights: g = 2 gives 1, 2, 3, 2, 1. Past the table's ends the first or last
        // frame is repeated, so the weights still add up to the same total.
        const int weight = g - std::abs(d) + 1;
        sum += weight * copy[std::size_t{kWtFrameSize} * std::clamp(f + d, 0, kWtFrames - 1) + i];
        weights += weight;
      }
      frame[i] += s * (static_cast<float>(sum / weights) - frame[i]);
    }
  }
  return true;
}

// Only frames in scope trade places, even when they are not adjacent: with 2, 5 and 9 in scope, 2
// and 9 swap and 5 stays. Returns false when fewer than two are in scope.
bool ReverseFrames(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  std::vector<int> frames;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f)) frames.push_back(f);
  // `j` is one past the right-hand frame, which keeps the unsigned index from going below zero on
  // an empty list.
  for (std::size_t i = 0, j = frames.size(); i + 1 < j; ++i, --j)
    std::ranges::swap_ranges(Frame(table, frames[i]), Frame(table, frames[j - 1]));
  return frames.size() > 1;
}

// Reverses the samples within each frame; the order of the frames stays.
bool MirrorFrames(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f)) std::ranges::reverse(Frame(table, f));
  return true;
}

bool InvertFrames(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f))
      for (float& x : Frame(table, f)) x = -x;
  return true;
}

// Eases the last 24 frames, 232 to 255, towards frame 0 so that the table can loop. Frame 0 is
// never written here, so it can be read in place.
bool LoopBlend(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  const std::span<const float> first = Frame(std::span<const float>(table), 0);
  for (int a = 1; a <= kLoopBlendFrames; ++a) {
    const int f = kWtFrames - 1 - kLoopBlendFrames + a;
    if (!scope.Contains(f)) continue;
    const float x = static_cast<float>(a) / (kLoopBlendFrames + 1);
    // A smoothstep from about 0.005 at frame 232 to about 0.995 at frame 255, so the last frame
    // comes close to frame 0 without equalling it.
    const float c = (3 - 2 * x) * x * x;
    const std::span<float> frame = Frame(table, f);
    for (int i = 0; i < kWtFrameSize; ++i) frame[i] = c * first[i] + (1 - c) * frame[i];
  }
  return true;
}

// Frames must be handled in ascending order: each is rotated to match its predecessor as already
// rotated. Frame 0 is the fixed reference, and a frame outside the scope stays put but still
// guides the next one.
bool PhaseAlign(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  std::vector<float> rotated(kWtFrameSize);
  for (int f = 1; f < kWtFrames; ++f) {
    if (!scope.Contains(f)) continue;
    const std::span<float> frame = Frame(table, f);
    const int shift = BestCircularShift(Frame(std::span<const float>(table), f - 1), frame);
    if (shift == 0) continue;
    // Reads from `shift` onwards, the same direction in which the correlation counts shifts. The
    // separate buffer keeps samples from being overwritten before they are read.
    for (int j = 0; j < kWtFrameSize; ++j) rotated[j] = frame[(shift + j) % kWtFrameSize];
    std::ranges::copy(rotated, frame.begin());
  }
  return true;
}

bool SeamBlend(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f)) SmoothFrameSeam(Frame(table, f));
  return true;
}

bool ClearFrames(std::span<float> table, const FrameScope& scope) {
  if (!IsWhole(table)) return false;
  for (int f = 0; f < kWtFrames; ++f)
    if (scope.Contains(f)) std::ranges::fill(Frame(table, f), 0.0f);
  return true;
}

// Finds the rotation of `current` that best matches `previous`. The FFT narrows the choice to
// near-best shifts, and sums in double precision decide between them, since float rounding could
// pick the wrong one. A silent frame or a wrong size gives 0, no rotation.
int BestCircularShift(std::span<const float> previous, std::span<const float> current) {
  if (previous.size() != kWtFrameSize || current.size() != kWtFrameSize) return 0;
  const double energyPrevious = Energy(previous), energyCurrent = Energy(current);
  if (energyPrevious <= 0 || energyCurrent <= 0) return 0;
  const std::vector<float> correlation = CircularCorrelation(previous, current);
  const float peak = *std::ranges::max_element(correlation);
  // The square root is the upper bound of the correlation, so the margin follows the level of the
  // frames.
  const double floor = peak - kCandidateTolerance * std::sqrt(energyPrevious * energyCurrent);
  std::vector<int> candidates;
  for (int k = 0; k < kWtFrameSize; ++k)
    if (correlation[k] >= floor) candidates.push_back(k);
  // Too many near ties, as with a constant frame where all 2048 shifts match, so the full scan
  // decides.
  if (candidates.size() > kMaxDirectCandidates) return BestShiftByScan(previous, current);
  // The list is empty when the floor is NaN, which happens if a frame holds NaN; the shift then
  // stays 0.
  int best = candidates.empty() ? 0 : candidates.front();
  double bestValue = DirectCorrelation(previous, current, best);
  for (const int k : candidates)
    if (const double value = DirectCorrelation(previous, current, k); value > bestValue) {
      best = k;
      bestValue = value;
    }
  return best;
}

// Both ends are included and clamped to the table, and `last` is raised to `first` if smaller, so
// a whole table yields at least one frame. Asking for 250 to 300 returns the six frames 250 to
// 255.
std::vector<float> CopyFrameRange(std::span<const float> table, int first, int last) {
  if (!IsWhole(table)) return {};
  first = std::clamp(first, 0, kWtFrames - 1);
  last = std::clamp(last, first, kWtFrames - 1);
  const auto begin = table.begin() + static_cast<std::ptrdiff_t>(std::size_t{kWtFrameSize} * first);
  const auto end = table.begin() + static_cast<std::ptrdiff_t>(std::size_t{kWtFrameSize} * (last + 1));
  return {begin, end};
}
