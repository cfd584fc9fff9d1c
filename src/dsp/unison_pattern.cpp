/*
 * Turns a unison shape into a detune, pan and gain for each copy. Copies are numbered from the
 * centre outward, and both the layout and the role gains rely on that order. A final gain is the
 * product of the copy's role gain, its mode's weighting and one compensation factor for the whole
 * stack.
 */
#include "dsp/unison_pattern.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

/// Copies come in pairs, one on each side, so a stack has at most this many steps away from its centre.
constexpr int kSteps = kMaxUnisonCopies / 2;
using Series = std::array<float, kSteps>;

constexpr Series kTeslaSteps = {3, 6, 9, 3, 6, 9, 3, 6};
constexpr Series kPrimes = {2, 3, 5, 7, 11, 13, 17, 19};
constexpr Series kPiDigits = {3, 1, 4, 1, 5, 9, 2, 6};
constexpr Series kLucasNumbers = {2, 1, 3, 4, 7, 11, 18, 29};
constexpr float kGoldenRatio = 1.618034f;

float SumUpTo(const Series& series, int step) {
  return std::accumulate(series.begin(), series.begin() + step + 1, 0.f);
}

// Only ratios of these values matter, as the caller divides by the value of the outermost step.
// Running sums keep the distances rising where a raw series falls: 3, 1, 4 become 3, 4, 8.
float UnisonSeriesValue(DetuneMode mode, int step) {
  switch (mode) {
    case DetuneMode::Fibonacci: return std::pow(kGoldenRatio, static_cast<float>(step));
    case DetuneMode::Tesla369: return SumUpTo(kTeslaSteps, step);
    case DetuneMode::Prime: return kPrimes[step];
    case DetuneMode::Pi: return SumUpTo(kPiDigits, step);
    case DetuneMode::Lucas: return SumUpTo(kLucasNumbers, step);
    case DetuneMode::DetHarm: return std::log2(static_cast<float>(step + 2));
    default: return static_cast<float>(step + 1);
  }
}

float ModeGain(DetuneMode mode, int step, float distance) {
  constexpr float kTeslaGains[] = {0.9f, 1, 1.12f};
  switch (mode) {
    case DetuneMode::Wide: return 1 - 0.22f * distance;
    case DetuneMode::Fibonacci: return std::pow(0.9f, static_cast<float>(step));
    case DetuneMode::Tesla369: return kTeslaGains[step % 3];
    default: return 1;
  }
}

// Copies 0 and 1 are the innermost pair of an even stack, so both count as its centre.
int CentreCount(int count) { return count % 2 ? 1 : 2; }

float RoleGain(UnisonRoleGains gains, int copy, int count) {
  return copy < CentreCount(count) ? gains.centre : gains.outer;
}

}  // namespace

UnisonRoleGains EqualPowerPanGains(float blend, int centreCount, int outerCount) {
  // Without outer copies the blend has no say: one copy gets 1.414, two get 1 each.
  if (outerCount < 1) return {std::sqrt(2.0f / static_cast<float>(std::max(1, centreCount))), 0};
  // Blend 0 silences the outer copies; blend 1 weighs them 0.6 against 0.4. One centre and two
  // outer copies then have a power of 0.88, so the scale is 1.508 and the gains are 0.603 and
  // 0.905.
  const float outer = 0.6f - 0.6f * (1 - blend) * (1 - blend);
  const float centre = 1 - 0.6f * blend;
  const float power =
      static_cast<float>(outerCount) * outer * outer + static_cast<float>(centreCount) * centre * centre;
  const float scale = power > 1e-12f ? std::sqrt(2 / power) : 1;
  return {scale * centre, scale * outer};
}

UnisonVoiceLayout UnisonVoiceOffset(const UnisonShape& shape, int copy) {
  const int count = shape.count;
  // Leaving here also keeps the division by count - 1 below away from zero.
  if (count <= 1) return {0, 0, 1};

  const bool hasLoneCentre = count % 2 == 1;
  const int step = hasLoneCentre ? (copy + 1) / 2 : copy / 2;
  const float oddSide = copy % 2 ? 1 : -1;
  const float side = !hasLoneCentre ? -oddSide : copy == 0 ? 0 : oddSide;
  const float evenDistance = static_cast<float>(2 * step + (hasLoneCentre ? 0 : 1)) / static_cast<float>(count - 1);

  float distance = evenDistance;
  if (shape.mode == DetuneMode::Wide)
    distance = std::sqrt(evenDistance);
  else if (shape.mode != DetuneMode::Standard)
    distance = UnisonSeriesValue(shape.mode, step) / UnisonSeriesValue(shape.mode, (count - 1) / 2);
  if (shape.power != 1) distance = Curve(distance, 5 * FastLog2(std::max(shape.power, 1e-4f)));

  const float panReach = shape.mode == DetuneMode::Wide ? 0.55f * distance + 0.45f : 1;
  // Pan follows the even spacing, so a series or the power bends the detune alone, except in Wide,
  // whose reach depends on the bent distance.
  const float pan = side * panReach * (shape.alternatePan ? 1 : evenDistance);
  return {distance * side, pan, ModeGain(shape.mode, step, distance)};
}

// Four Fibonacci copies at blend 1 have a power of 2 by role but 1.737 once weighted, which gives
// a factor of 1.073.
float UnisonGainCompensation(const UnisonShape& shape, UnisonRoleGains gains) {
  float wanted = 0, weighted = 0;
  for (int copy = 0; copy < shape.count; ++copy) {
    const float role = RoleGain(gains, copy, shape.count);
    const float gain = role * UnisonVoiceOffset(shape, copy).gain;
    wanted += role * role;
    weighted += gain * gain;
  }
  return wanted > 1e-12f && weighted > 1e-12f ? std::sqrt(wanted / weighted) : 1;
}

// The count must not exceed the 16 entries of the pattern.
UnisonPattern ComputeUnisonPattern(const UnisonShape& shape) {
  const int centreCount = CentreCount(shape.count);
  const UnisonRoleGains gains = EqualPowerPanGains(shape.blend, centreCount, shape.count - centreCount);
  const float compensation = UnisonGainCompensation(shape, gains);
  UnisonPattern pattern{};
  for (int copy = 0; copy < shape.count; ++copy) {
    pattern[copy] = UnisonVoiceOffset(shape, copy);
    pattern[copy].gain *= RoleGain(gains, copy, shape.count) * compensation;
  }
  return pattern;
}

// The reference is to the memo's own pattern, which the next call with a different shape
// overwrites.
const UnisonPattern& UnisonPatternMemo::Of(const UnisonShape& shape) {
  const Key key = KeyOf(shape);
  if (known_ && key == key_) return pattern_;
  pattern_ = ComputeUnisonPattern(shape);
  key_ = key;
  known_ = true;
  return pattern_;
}

// Each field that affects the pattern must be in the key, or a change to it would return the old
// pattern.
UnisonPatternMemo::Key UnisonPatternMemo::KeyOf(const UnisonShape& shape) {
  return {static_cast<std::uint32_t>(shape.mode), static_cast<std::uint32_t>(shape.count),
          std::bit_cast<std::uint32_t>(shape.power), shape.alternatePan, std::bit_cast<std::uint32_t>(shape.blend)};
}

// Computed gains can exceed 1: a single copy's 1.414 shows as 1. A drawn pan is clamped but not
// scaled by the spread.
UnisonPattern UnisonDisplayTable(const UnisonShape& shape, float spread, const UnisonPattern& drawn) {
  const bool custom = shape.mode == DetuneMode::Custom;
  const UnisonPattern pattern = custom ? drawn : ComputeUnisonPattern(shape);
  const float panScale = custom ? 1 : Clamp01(spread);
  UnisonPattern table{};
  for (int copy = 0; copy < shape.count; ++copy)
    table[copy] = {Clamp(pattern[copy].detune, -1.0f, 1.0f), Clamp(pattern[copy].pan * panScale, -1.0f, 1.0f),
                   Clamp01(pattern[copy].gain)};
  return table;
}

}  // namespace kvnode
