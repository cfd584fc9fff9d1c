#pragma once

#include <optional>
#include <span>
#include <vector>

#include "dsp/fft.h"

/// Finds the period of a recording around any place in it, by normalised autocorrelation.
class PeriodFinder {
 public:
  /// `samples` must outlive it.
  PeriodFinder(std::span<const float> samples, double sampleRate);

  /// In samples; nothing where the sound has no clear pitch.
  std::optional<double> PeriodAround(std::size_t centre);

 private:
  /// For each lag, 1 when the window repeats exactly and about 0 for noise.
  std::vector<double> Likeness(std::span<const float> window);

  std::span<const float> samples_;
  std::size_t windowSize_;
  kvnode::Fft fft_;
};
