#pragma once

#include <array>
#include <cstdint>

// How the copies of a unison stack are spread in pitch, pan and level. Oscillators and the sampler share it.
namespace kvnode {

enum class DetuneMode { Standard, Fibonacci, Tesla369, Prime, Pi, Lucas, Wide, Custom, DetHarm };

inline constexpr int kMaxUnisonCopies = 16;

struct UnisonShape {
  DetuneMode mode = DetuneMode::Standard;
  int count = 1;              ///< 1..16.
  float power = 1;            ///< Curve of the detune steps: 1 is even, more crowds the copies around the centre.
  bool alternatePan = false;  ///< Copies go hard left and right in turn instead of fanning out.
  float blend = 1;            ///< 0..1, the outer copies against the centre.

  bool operator==(const UnisonShape&) const = default;
};

/// One copy of a stack.
struct UnisonVoiceLayout {
  float detune = 0;  ///< -1..1 of the detune amount.
  float pan = 0;     ///< -1..1.
  float gain = 0;

  bool operator==(const UnisonVoiceLayout&) const = default;
};

using UnisonPattern = std::array<UnisonVoiceLayout, kMaxUnisonCopies>;

struct UnisonRoleGains {
  float centre = 0;
  float outer = 0;
};

/// Gains whose squares add up to 2 over the stack, so that it keeps its power whatever the blend.
UnisonRoleGains EqualPowerPanGains(float blend, int centreCount, int outerCount);

/// Where a mode puts a copy. The gain is the mode's own weighting, without the blend.
UnisonVoiceLayout UnisonVoiceOffset(const UnisonShape& shape, int copy);

/// The factor that gives a stack back the power which its mode's weighting takes or adds.
float UnisonGainCompensation(const UnisonShape& shape, UnisonRoleGains gains);

/// All copies with their final gains; those beyond the count are zero. The custom mode, which is drawn and not
/// computed, counts as evenly spaced.
UnisonPattern ComputeUnisonPattern(const UnisonShape& shape);

/// `ComputeUnisonPattern` of the shape asked for last, kept: the stacks of one oscillator ask for the same shape at
/// every note of a chord. A shape is the same only bit for bit. Belongs to the thread that asks.
class UnisonPatternMemo {
 public:
  const UnisonPattern& Of(const UnisonShape& shape);

 private:
  using Key = std::array<std::uint32_t, 5>;
  static Key KeyOf(const UnisonShape& shape);

  bool known_ = false;
  Key key_{};
  UnisonPattern pattern_{};
};

/// The pattern as it plays, on the scale of the custom tables: detune as a share of the detune amount, pan scaled by
/// the spread, and everything within its range. `drawn` replaces the computed pattern in the custom mode.
UnisonPattern UnisonDisplayTable(const UnisonShape& shape, float spread, const UnisonPattern& drawn);

}  // namespace kvnode
