/*
 * Finds which of a fixed table of intervals a frequency ratio stands for. Each pair out of a set
 * of pitches is folded into one octave, the folded ratio with the smallest relative error is kept,
 * and that ratio is then matched against the table within a tolerance. Results are positions in
 * the table, or -1 for no match. No state is kept here, so a caller that wants a match to hold
 * passes the last index back in.
 */
#include "editor/fxdisplays/sacred_ratios.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The held limit is wider so that a ratio wavering at the edge does not flicker: 1.509 is 0.6 %
// from 3:2 and matches only while index 0 is held.
constexpr double kMatchShare = 0.005, kHeldMatchShare = 0.008;
/// A second ratio closer than this to the best makes the match ambiguous.
constexpr double kAmbiguousShare = 0.003;

}  // namespace

// The order is the index that callers hold and pass to RatioColour. Ratios of 2 and above are not
// usable folded, since folding ends below 2.
const std::array<SacredRatio, kNumSacredRatios> kSacredRatios = {{
    {"Fifth 3:2", 1.5, true, true, ui::Rgb(180, 240, 120)},
    {"Fourth 4:3", 4.0 / 3, true, true, ui::Rgb(120, 230, 200)},
    {"Third 5:4", 1.25, true, true, ui::Rgb(240, 220, 120)},
    {"Minor 3rd 6:5", 1.2, true, true, ui::Rgb(150, 200, 255)},
    {"Fib 5:3", 5.0 / 3, true, true, ui::Rgb(100, 230, 180)},
    {"Fib 8:5", 1.6, true, true, ui::Rgb(110, 220, 170)},
    {"Phi 1.618", std::numbers::phi, true, true, ui::Rgb(220, 170, 255)},
    {"Pi/2 1.571", std::numbers::pi / 2, true, true, ui::Rgb(100, 180, 255)},
    {"Octave 2:1", 2, false, true, ui::Rgb(240, 200, 60)},
    {"Tesla 3:1", 3, false, true, ui::Rgb(200, 120, 255)},
    {"Tesla 6:1", 6, false, true, ui::Rgb(200, 80, 240)},
    {"Tesla 9:1", 9, false, true, ui::Rgb(220, 60, 220)},
}};

ui::Color RatioColour(int index) {
  return index >= 0 && index < kNumSacredRatios ? kSacredRatios[index].colour : ui::Rgb(220, 220, 220);
}

double OctaveFold(double ratio) {
  // The negated test also turns away a ratio that is not a number. Infinity has to go too, as
  // halving it would never end.
  if (!(ratio > 0) || !std::isfinite(ratio)) return 0;
  while (ratio >= 2) ratio /= 2;
  while (ratio < 1) ratio *= 2;
  return ratio;
}

int MatchSacredRatio(double ratio, bool raw, int heldIndex) {
  int best = -1;
  double bestError = std::numeric_limits<double>::infinity(), secondError = bestError;
  for (int i = 0; i < kNumSacredRatios; ++i) {
    const SacredRatio& sacred = kSacredRatios[i];
    if (!(raw ? sacred.raw : sacred.folded)) continue;
    const double error = std::abs(ratio - sacred.ratio) / sacred.ratio;
    if (error < bestError) {
      // The old best becomes the runner-up, which the ambiguity test below needs.
      secondError = bestError;
      bestError = error;
      best = i;
    } else if (error < secondError) {
      secondError = error;
    }
  }
  if (best < 0 || bestError > (best == heldIndex ? kHeldMatchShare : kMatchShare)) return -1;
  // 1.607 lies 0.44 % from 8:5 and 0.68 % from phi, less than 0.3 points apart, so neither is
  // named, not even a held one.
  return secondError - bestError < kAmbiguousShare ? -1 : best;
}

double ClosestSacredRatio(std::span<const float> pitches) {
  double closest = 0, closestError = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < pitches.size(); ++i) {
    for (size_t j = i + 1; j < pitches.size(); ++j) {
      const double low = std::min(pitches[i], pitches[j]), high = std::max(pitches[i], pitches[j]);
      // A pitch of zero or below gives 0 here, and its pair is skipped.
      const double folded = OctaveFold(low > 0 ? high / low : 0);
      if (folded == 0) continue;
      for (const SacredRatio& sacred : kSacredRatios) {
        const double error = std::abs(folded - sacred.ratio) / sacred.ratio;
        if (sacred.folded && error < closestError) {
          closestError = error;
          // The result is the pair's own ratio, not the table's, so that the caller can still
          // judge how far off it is.
          closest = folded;
        }
      }
    }
  }
  return closest;
}

// Pitches of 220 and 660 fold from 3 to 1.5 and give index 0; 220 and 440 fold to 1, which matches
// nothing, and give -1.
int ClosestSacredRatioIndex(std::span<const float> pitches) {
  const double ratio = ClosestSacredRatio(pitches);
  return ratio > 0 ? MatchSacredRatio(ratio, false) : -1;
}
