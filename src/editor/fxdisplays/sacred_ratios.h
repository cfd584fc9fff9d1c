#pragma once

#include <array>
#include <span>

#include "ui/color.h"

/// The intervals that the Lissajous view names when two notes form them.
struct SacredRatio {
  const char* name;
  double ratio;
  bool folded;  ///< Usable for a ratio folded into one octave.
  bool raw;     ///< Usable for the unfolded ratio of the two channels' pitches.
  ui::Color colour;
};

inline constexpr int kNumSacredRatios = 12;
extern const std::array<SacredRatio, kNumSacredRatios> kSacredRatios;

/// The colour of a locked ratio; a neutral grey for none.
ui::Color RatioColour(int index);

/// Into 1 <= r < 2; 0 for a ratio that is not positive.
double OctaveFold(double ratio);

/// The index of the sacred ratio that `ratio` (above 1) is, within 0.5 % (0.8 % for `heldIndex`); -1 when there is
/// none, or when a second one lies almost as close.
int MatchSacredRatio(double ratio, bool raw, int heldIndex = -1);

/// Of all pairs of the pitches, the folded ratio that lies closest to one of the sacred ratios; 0 for fewer than two.
double ClosestSacredRatio(std::span<const float> pitches);
int ClosestSacredRatioIndex(std::span<const float> pitches);
