#pragma once

#include <span>
#include <utility>
#include <vector>

#include "base/fixed_vector.h"
#include "dsp/fft.h"

// Which notes the output plays: the spectral peaks of each channel, grouped into at most three harmonic series.
// Editor thread.

struct SpectralPeak {
  float hz = 0, amplitude = 0;  ///< The amplitude of the sine that would give this peak.
};

struct PitchNote {
  float hz = 0, amplitude = 0;
};

inline constexpr int kMostPitchNotes = 3, kMostMergedPeaks = 32, kMostPitchHints = 4;
using PitchNotes = FixedVector<PitchNote, kMostPitchNotes>;
using PitchHints = FixedVector<float, kMostPitchHints>;

/// Sorts a list of a few items in place.
template <class T, int kCapacity, class Less>
void SortFew(FixedVector<T, kCapacity>& items, Less less) {
  for (int i = 1; i < items.size(); ++i)
    for (int j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
}

/// What one analysis of both channels found.
struct PitchResult {
  bool leftPresent = false, rightPresent = false;  ///< The channel had peaks.
  PitchNotes left;                                 ///< Ascending.
  PitchNotes rightRaw;                             ///< Ascending, with the binaural offset taken off.
  float binauralOffsetHz = 0;                      ///< What the right channel's notes have above their raw values.
  float correlation = 0;                           ///< -1..1.
  FixedVector<SpectralPeak, kMostMergedPeaks> mergedPeaks;  ///< Of both channels, strongest first.

  float RightShown(int index) const { return rightRaw[index].hz + binauralOffsetHz; }
};

/// The analysis size for a sample rate: 4096 up to 50 kHz, 8192 up to 100 kHz, else 16384.
int PitchAnalysisSize(double sampleRate);

/// The peaks of a magnitude spectrum of `size` windowed samples, each moved down by `offsetHz`; none when the spectrum
/// is too quiet or has no clear peak. At most 32, the strongest.
std::vector<SpectralPeak> FindSpectralPeaks(std::span<const float> magnitudes, int size, double sampleRate,
                                            float offsetHz);

/// Up to three notes among the peaks, ascending. A weak second or third note counts only near a hint.
PitchNotes EstimateNotes(std::span<const SpectralPeak> peaks, double binHz, std::span<const float> hints);

/// Whether a tone of `hz` sounds among the merged peaks: one of at least 1/16 of the strongest, within `share` of it.
bool ChakraPresent(const PitchResult& result, float hz, float share = 0.015f);

class PitchAnalyser {
 public:
  /// Rebuilds the transform and the window when the size changes.
  void Prepare(int size);
  int Size() const { return size_; }

  /// `left` and `right` hold `Size()` samples. The right channel's peaks are taken `offsetHz` down.
  PitchResult Run(std::span<const float> left, std::span<const float> right, double sampleRate, float offsetHz,
                  std::span<const float> hints);

 private:
  std::span<const float> Magnitudes(std::span<const float> signal, std::vector<float>& magnitudes);

  int size_ = 0;
  kvnode::Fft fft_;
  std::vector<float> window_, windowed_, leftMagnitudes_, rightMagnitudes_;
  std::vector<kvnode::Fft::Bin> bins_;
};
