#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// How the harmonics of a picture read as a spectrum start.
enum class HarmonicPhaseRule : std::int32_t { Zero, Random, Smooth };

/// The start phase of harmonic k in radians: 0, a fixed hash of k, or the Schroeder phase pi k (k - 1) / 512.
float HarmonicPhase(HarmonicPhaseRule rule, int k);

/// A picture read as a spectrogram: a brightness table of 256 x 2048 whose image frames are the rows (harmonics 1..512
/// spaced by their logarithm) and whose samples are the columns (8 to an output frame). Levels span 60 dB; the result
/// peaks at 0.95. Empty for a table of another size.
std::vector<float> SpectrumImageToTable(std::span<const float> image, HarmonicPhaseRule rule);
