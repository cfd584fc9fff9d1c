/*
 * Builds a constant table that gives each sieve model its bands, level and closing stage, and
 * looks a model up in it. Harmonics or Powers lays out the raw bands, then Finished tapers their
 * gains and fills in the rest. SieveBank keeps a pointer into the table, which lasts as long as
 * the program.
 */
#include "engine/filters/sieve_series.h"

#include <algorithm>
#include <initializer_list>
#include <numbers>

namespace kvnode {
namespace {

using After = SieveSeries::After;

constexpr double kRootOfFive = 2.23606797749979, kFourthRootOfPi = 1.3313353638003897;

/// Band k falls in level by 1 / (1 + fall k).
constexpr SieveSeries Finished(SieveSeries series, float fall, float norm, After after = After::Nothing,
                               float amount = 0) {
  // Replaces the default of 1, which would be too low for a series that starts at 3. The loop is
  // still needed, as the Lucas series starts with 2 and then 1.
  series.lowestRatio = series.bands[0].ratio;
  for (int k = 0; k < series.count; ++k) {
    // With a fall of 0.1, the band at index 10 gets half its gain.
    series.bands[k].gain /= 1 + fall * k;
    series.lowestRatio = std::min(series.lowestRatio, series.bands[k].ratio);
  }
  series.norm = norm;
  series.after = after;
  // SieveBank divides by this after Tanh and CubicClip, so series that end in those need an amount
  // other than 0.
  series.amount = amount;
  return series;
}

/// Bands on harmonics, all as wide in Hz. The multiples of nine may be sharper, and the others weaker.
constexpr SieveSeries Harmonics(std::initializer_list<int> numbers, bool (*isNine)(int) = nullptr,
                                float othersGain = 1) {
  // A Q that grows with the harmonic number keeps the width in Hz constant: harmonic 2 gets a
  // factor of 1, harmonic 8 a factor of 4.
  SieveSeries series;
  for (const int number : numbers) {
    const bool nine = isNine && isNine(number);
    series.bands[series.count++] = {static_cast<float>(number), 0.5f * number * (nine ? 1.5f : 1),
                                    nine ? 1 : othersGain};
  }
  return series;
}

/// Bands on the powers of a number, all of one Q. Those between every `stride`-th are weaker.
constexpr SieveSeries Powers(double base, int count, float q, int stride = 1, float betweenGain = 1) {
  // The ratio is multiplied up in double and narrowed per band, so float rounding does not build
  // up. For the root of two with a stride of 2, ratios 1 and 2 get full gain and the 1.414 between
  // them gets betweenGain.
  SieveSeries series;
  for (double ratio = 1; series.count < count; ratio *= base, ++series.count)
    series.bands[series.count] = {static_cast<float>(ratio), q, series.count % stride ? betweenGain : 1};
  return series;
}

constexpr bool IsMultipleOfNine(int number) { return number % 9 == 0; }

// SieveBank::Tune stops at the first band after the second that has faded out in every lane, so
// ratios must rise from the second band on.
constexpr struct {
  FilterModel model;
  SieveSeries series;
} kSeries[] = {
    {FilterModel::Fib, Finished(Harmonics({1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610}), 0.1f, 0.93857637f)},
    {FilterModel::FibPlus, Finished(Powers(std::numbers::phi, 15, 1.5f), 0.1f, 0.91312126f, After::Tanh, 0.45f)},
    {FilterModel::ThreeSixNine,
     Finished(Harmonics({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60}, IsMultipleOfNine,
                        0.5f),
              0.08f, 1.14777555f)},
    {FilterModel::ThreeSixNinePlus,
     Finished(Harmonics({3, 6, 9, 12, 18, 24, 36, 48, 72, 96, 144, 192, 288, 384, 576, 768, 1152, 1536, 2304, 3072},
                        IsMultipleOfNine),
              0.08f, 0.99118749f)},
    {FilterModel::Pi, Finished(Powers(kFourthRootOfPi, 20, 2, 4, 0.35f), 0.07f, 0.95137570f, After::Tanh, 0.3f)},
    {FilterModel::PiDig,
     Finished(Harmonics({2, 6, 7, 12, 21, 23, 29, 34, 37, 42, 50, 59, 66, 75, 78, 80, 83, 91, 95, 101}), 0.08f,
              0.99517641f)},
    {FilterModel::Rt2, Finished(Powers(std::numbers::sqrt2, 12, 1, 2, 0.25f), 0.1f, 0.88742918f)},
    {FilterModel::Rt3, Finished(Powers(std::numbers::sqrt3, 12, 1, 2, 0.25f), 0.1f, 0.96689640f, After::LowPass, 8)},
    {FilterModel::Rt5, Finished(Powers(kRootOfFive, 8, 1, 2, 0.25f), 0.1f, 0.98627529f)},
    {FilterModel::Lucas,
     Finished(Harmonics({2, 1, 3, 4, 7, 11, 18, 29, 47, 76, 123, 199, 322, 521}), 0.1f, 0.88579507f, After::AllPasses)},
    {FilterModel::Prime,
     Finished(Harmonics({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71}), 0.08f,
              0.92013104f, After::CubicClip, 0.55f)}};

}  // namespace

// SieveBank reads through this pointer when it tunes, so it may only be configured with a model
// from the table.
const SieveSeries* FindSieveSeries(FilterModel model) {
  for (const auto& entry : kSeries)
    if (entry.model == model) return &entry.series;
  return nullptr;
}

}  // namespace kvnode
