#pragma once

#include <cstdint>
#include <vector>

#include "files/state/sampler_state.h"

/// How the next slicing cuts the sample, when it is not by hits or into equal pieces.
struct ChopRequest {
  enum class Kind { None, TempoGrid, Random, Taps };
  Kind kind = Kind::None;
  double stepSeconds = 0;  ///< Of the grid.
  int count = 0;           ///< Of the random pieces.
  std::uint32_t seed = 0;  ///< 0 takes one from the clock.
  std::vector<int> taps;   ///< Frames.
  int tapsLength = 0;      ///< The length of the sample that the taps were made on.
  bool snapTaps = true;    ///< Moves each tap to a hit nearby.
};

inline constexpr int kMostPieces = 128;

/// How a slicing was asked for: `sensitivity` above 0 cuts at the hits, -N into N equal pieces, and -1 as `request`
/// says.
struct SliceSettings {
  double sensitivity = 0.6, minGapMs = 35;
  ChopRequest request;
};

/// The pieces of a mono sound, in rising order; none when there is nothing to cut.
std::vector<SampleSlice> CutIntoPieces(const std::vector<float>& mono, double sampleRate,
                                       const SliceSettings& settings);
