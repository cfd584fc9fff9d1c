/*
 * Reshapes a cyclic phase through a row of stages, eight lanes at a time. `SetStage` stores a
 * stage and works out afresh which ones have an effect; `ApplyWithSeam` then walks only those,
 * each taking the phase the one before it gave and multiplying a running gain. A type's curve in
 * `WarpPhase8`, its steepness in `WarpSlope8` and its window in `WarpWindowGain8` depend on each
 * other, so a change to one may need a change to the others. The float functions fill the lanes
 * with one value and read lane 0, which keeps both forms on one formula.
 */
#include "dsp/phase_warp.h"

#include <algorithm>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr float kGoldenRatio = 1.618034f;
constexpr float kNarrowestPulse = 0.0625f;
constexpr float kSeamLength = 0.1f;  // Cycles.
constexpr float kTinyWidth = 1e-9f;  // Stands in for a corner that is not rounded, to keep divisions finite.
/// An amount no further than this from its type's neutral one leaves the stage without effect.
constexpr float kLeastActiveAmount = 1e-6f;

/// The same point of the cycle, in -0.5..0.5.
Float8 Centred(Float8 x) { return Select(x < 0.5f, x, x - 1.0f); }

// Runs from 1/16 at an amount of 0 through 1 at 0.5 to 16 at 1, so 0.5 is the amount that leaves
// the phase as it is.
Float8 Zoom(Float8 a) { return Exp2<Float8>(8.0f * a - 4.0f); }
Float8 SkewKnee(Float8 a) { return 0.5f - 0.45f * a; }
Float8 FoldRate(Float8 a) { return kGoldenRatio * a + 1.0f; }
Float8 SqueezeWidth(Float8 a) { return 1.9f * a + 0.05f; }
Float8 PulseWidth(Float8 a) { return Max(1.0f - a, kNarrowestPulse); }
Float8 BendTension(Float8 a) { return 2.0f * (a - a * a); }

/// What a parabola of half-width `m` adds to a corner at distance `d` where the slope rises by 1.
Float8 CornerRounding(Float8 d, Float8 m) {
  const Float8 inside = Max(m - Abs(d), 0.0f);
  // At the corner itself this is m / 4, such as 0.025 for an `m` of 0.1. Value and slope both
  // reach 0 at a distance of `m`, so the parabola meets the straight parts without a new corner.
  return inside * inside / (4.0f * m);
}

Float8 Skew(Float8 x, Float8 a, Float8 smoothing) {
  const Float8 knee = SkewKnee(a);
  const Float8 steep = 0.5f / knee, flat = 0.5f / (1.0f - knee);
  // The two corners lie `knee` apart, so half of that each is the most their roundings can take
  // without overlapping.
  const Float8 m = Clamp(smoothing, kTinyWidth, 0.5f * knee);
  const Float8 straight = Select(x < knee, steep * x, (x - knee) * flat + 0.5f);
  // The slope rises by steep - flat where the cycle wraps and falls by as much at the knee, hence
  // the opposite signs.
  return straight + (steep - flat) * (CornerRounding(Centred(x), m) - CornerRounding(x - knee, m));
}

Float8 FibFold(Float8 x, Float8 a, Float8 smoothing) {
  const Float8 rate = FoldRate(a);
  // The folding runs `rate` times faster than the phase, so the rounding width grows by the same
  // factor to span the same time.
  const Float8 m = Clamp(rate * smoothing, kTinyWidth, 0.125f);
  const auto rounded = [m](Float8 d) { return d + 2.0f * CornerRounding(d, m); };
  // A triangle from 0 up to 1 and back for each cycle of rate * x. The inner rounding treats its
  // peak, the outer one its valley; a fold turns the slope by 2, which is why `rounded` adds the
  // parabola twice.
  const Float8 folded = 2.0f * rounded(0.5f - rounded(Abs(Fraction(rate * x) - 0.5f)));
  return x + (folded - x) * a;
}

Float8 Quantize(Float8 x, Float8 a) {
  const Float8 fineness = 1.0f - a;
  // An amount of 1 leaves 2 steps a cycle, so the phase only takes the values 0 and 0.5; at 0.5
  // there are about 21.
  const Float8 steps = Exp2<Float8>(27.2f * fineness * fineness * fineness + 1.0f);
  const Float8 centred = Centred(x);
  return CopySign(Floor(Abs(centred) * steps + 0.5f), centred) / steps;
}

Float8 Squeeze(Float8 x, Float8 a) {
  const Float8 width = SqueezeWidth(a), centred = Centred(x), distance = Abs(centred);
  // Both branches give 0.25 at a distance of width / 4 and the outer one ends at 0.5, so the curve
  // has no jump. At an amount of 0.5 the width is 1 and the phase passes unchanged.
  return CopySign(Select(distance <= 0.25f * width, distance / width, 0.5f - (0.5f - distance) / (2.0f - width)),
                  centred);
}

Float8 Pulse(Float8 x, Float8 a) {
  const Float8 y = Centred(x) / PulseWidth(a);
  return Select(Abs(y) >= 0.5f, x, y);
}

Float8 BendBipolar(Float8 x, Float8 a) {
  // A cubic Bezier curve over the cycle shifted by half, with inner control values a - tension / 3
  // and a + tension / 3. At an amount of 0.5 these are 1/3 and 2/3, which makes it a straight
  // line.
  const Float8 u = Fraction(x + 0.5f), v = 1.0f - u, tension = BendTension(a);
  return u * v * (v * (3.0f * a - tension) + u * (3.0f * a + tension)) + u * u * u - 0.5f;
}

Float8 Harmonic(Float8 x, float number) { return SinCycles<Float8>(number * x); }

/// The seam types also take phases below 0, which continue the curve before the cycle's start.
Float8 WarpPhase8(WarpType type, Float8 x, Float8 a, Float8 smoothing) {
  switch (type) {
    case WarpType::Off: break;
    case WarpType::PhaseDist: return x + 0.398f * a * Harmonic(x, 1);
    case WarpType::Skew: return Skew(x, a, smoothing);
    case WarpType::Sync: return (4.0f * a + 1.0f) * x;
    case WarpType::Bend: return x + 0.85f * a * (SmoothStep(x) - x);
    case WarpType::FibFold: return FibFold(x, a, smoothing);
    case WarpType::Phi: return x + 0.2844f * a * (Harmonic(x, 1) + (kGoldenRatio - 1) * Harmonic(x, 2));
    case WarpType::Pi: return x + 0.2448f * a * (0.3f * Harmonic(x, 3) + 0.1f * Harmonic(x, 1) + 0.4f * Harmonic(x, 4));
    case WarpType::Tesla369: return x + 0.106f / 3 * a * (Harmonic(x, 3) + Harmonic(x, 6) + Harmonic(x, 9));
    case WarpType::Formant:
    case WarpType::SyncBipolar: return (x - 0.5f) * Zoom(a) + 0.5f;
    case WarpType::Quantize: return Quantize(x, a);
    case WarpType::Squeeze: return Squeeze(x, a);
    case WarpType::Pulse: return Pulse(x, a);
    case WarpType::BendBipolar: return BendBipolar(x, a);
  }
  return x;
}

// The steepest slope of each curve, which tells how much faster the phase moves after the stage.
// For the sine types it lies at phase 0, where the slopes of the harmonics add up: Tesla369 has
// 0.106 / 3 * 2 pi * (3 + 6 + 9), or about 4, times the amount. Quantize counts as 1, its jumps
// left out.
Float8 WarpSlope8(WarpType type, Float8 a) {
  switch (type) {
    case WarpType::Off:
    case WarpType::Quantize: break;
    case WarpType::PhaseDist: return 1.0f + 2.5f * a;
    case WarpType::Skew: return 0.5f / SkewKnee(a);
    case WarpType::Sync:
    case WarpType::Phi:
    case WarpType::Pi:
    case WarpType::Tesla369: return 1.0f + 4.0f * a;
    case WarpType::Bend: return 1.0f + 0.425f * a;
    case WarpType::FibFold: return 1.0f + (2.0f * FoldRate(a) - 1.0f) * a;
    case WarpType::Formant:
    case WarpType::SyncBipolar: return Zoom(a);
    case WarpType::Squeeze: return 1.0f / Min(SqueezeWidth(a), 2.0f - SqueezeWidth(a));
    case WarpType::Pulse: return 1.0f / PulseWidth(a);
    case WarpType::BendBipolar: return Max(3.0f * Max(a, 1.0f - a) - BendTension(a), 1.0f);
  }
  return 1.0f;
}

bool HasWindow(WarpType type) { return type == WarpType::Formant || type == WarpType::Pulse; }
bool RoundsCorners(WarpType type) { return type == WarpType::Skew || type == WarpType::FibFold; }
bool IsBipolar(WarpType type) { return WarpTypeBias(type) == 0.5f; }

Float8 WarpWindowGain8(WarpType type, Float8 x, Float8 a) {
  if (type == WarpType::Formant) return SinCycles<Float8>(0.5f * x);
  // Shut from the very edge on, where the stage hands the phase back unwarped; open throughout where the amount
  // leaves the stage without effect, as while its type fades.
  if (type == WarpType::Pulse)
    return Select((Abs(Centred(x)) >= 0.5f * PulseWidth(a)) & (a > kLeastActiveAmount), 0.0f, 1.0f);
  return 1.0f;
}

Float8 ScaleWarpAmount8(WarpType type, Float8 amount, Float8 depth) {
  const float pivot = IsBipolar(type) ? 0.5f : 0;
  // Depth scales the distance from the pivot: at a depth of 0.5 an amount of 0.75 becomes 0.625
  // for a bipolar type and 0.375 for the others.
  return Clamp((amount - pivot) * depth + pivot, 0.0f, 1.0f);
}

Float8 Along(const std::array<float, 2>& ends, Float8 progress) { return ends[0] + (ends[1] - ends[0]) * progress; }

/// A stage at one moment.
struct StageValues {
  StageValues(const WarpChain::Stage& stage, Float8 progress, Float8 depth)
      : type(stage.type),
        amount(ScaleWarpAmount8(type, Along(stage.amount, progress), depth)),
        presence(Along(stage.presence, progress)) {
    // Formant has a bias of -1 but its zoom is neutral at 0.5, so it takes 0.5 here too. Presence
    // then draws the amount towards neutral: 0.9 at a presence of 0.25 becomes 0.6 for Squeeze.
    const float neutral = WarpTypeBias(type) == 0 ? 0 : 0.5f;
    amount = neutral + (amount - neutral) * presence;
  }

  void Apply(Float8& phase, Float8& gain, Float8 smoothing) const {
    // The gain reads the phase before this stage warps it. Formant's window has no amount at which
    // it is open throughout, so presence has to fade it; Pulse's opens by itself as its amount
    // nears 0.
    if (type == WarpType::Formant)
      gain *= 1.0f + (WarpWindowGain8(type, phase, amount) - 1.0f) * presence;
    else if (HasWindow(type))
      gain *= WarpWindowGain8(type, phase, amount);
    phase = Fraction(WarpPhase8(type, phase, amount, smoothing));
  }

  // Stays ahead of `amount`, whose initialiser reads it, since members are initialised in the
  // order they are declared.
  WarpType type;
  Float8 amount, presence;
};

}  // namespace

WarpType WarpTypeFromInt(int value) {
  return static_cast<WarpType>(std::clamp(value, 0, static_cast<int>(WarpType::BendBipolar)));
}

float WarpTypeBias(WarpType type) {
  // Lies outside 0..1, so no amount counts as neutral and the stage stays active for the sake of
  // its window.
  if (type == WarpType::Formant) return -1;
  return type == WarpType::Squeeze || type == WarpType::SyncBipolar || type == WarpType::BendBipolar ? 0.5f : 0;
}

bool IsWarpStageActive(WarpType type, float amount) {
  return type != WarpType::Off && Abs(amount - WarpTypeBias(type)) > kLeastActiveAmount;
}

bool IsSeamWarpType(WarpType type) {
  return type == WarpType::Sync || type == WarpType::FibFold || type == WarpType::SyncBipolar;
}

float ScaleWarpAmount(WarpType type, float amount, float depth) { return ScaleWarpAmount8(type, amount, depth)[0]; }
float WarpSlope(WarpType type, float amount) { return WarpSlope8(type, amount)[0]; }

float WarpPhase(WarpType type, float phase, float amount, float smoothing) {
  return WarpPhase8(type, phase, amount, smoothing)[0];
}

float WarpWindowGain(WarpType type, float phase, float amount) {
  return WarpWindowGain8(type, Fraction(phase), amount)[0];
}

void WarpChain::SetStage(int index, WarpType type, float amount) {
  SetStage(index, {type, {Clamp01(amount), Clamp01(amount)}});
}

void WarpChain::SetStage(int index, const Stage& stage) {
  stages_[index] = stage;
  activeCount_ = 0;
  seamStage_ = lastCornerStage_ = -1;
  for (int i = 0; i < kStages; ++i) {
    const Stage& each = stages_[i];
    // Either end of the amount's path is enough, since a stage may start or finish at its neutral
    // amount and still act in between.
    if (!IsWarpStageActive(each.type, each.amount[0]) && !IsWarpStageActive(each.type, each.amount[1])) continue;
    active_[activeCount_++] = i;
    // A later active seam stage replaces an earlier one, so a chain has one seam at most; -1 means
    // none.
    if (IsSeamWarpType(each.type)) seamStage_ = i;
    if (RoundsCorners(each.type)) lastCornerStage_ = i;
  }
}

[[gnu::flatten]] WarpedPhases WarpChain::ApplyWithSeam(Float8 phase, Float8 progress, Float8 depth,
                                                       Float8 increment) const {
  Float8 gain = 1.0f, seamPhase{}, seamGain{}, seamShare{};
  bool hasSeam = false;
  for (int i = 0; i < activeCount_; ++i) {
    const int index = active_[i];
    const StageValues stage(stages_[index], progress, depth);
    const Float8 smoothing = 2.0f * increment;
    // Comes before the seam is set up, so the seam stage itself is not applied to the second phase
    // twice.
    if (hasSeam) stage.Apply(seamPhase, seamGain, smoothing);
    if (index == seamStage_ && Any(phase > 1 - kSeamLength)) {
      const Float8 s = Max(phase - (1 - kSeamLength), 0.0f) * (1 / kSeamLength);
      seamShare = SmoothStep(s);
      // The second reading continues the curve from before the cycle's start, so it arrives at the
      // start's value just as the phase wraps. Sync at a rate of 2.5 would end on 0.5 and jump to
      // 0; the second reading comes from -0.125 at phase 0.95, with a share of one half, and
      // reaches 0 at the wrap. It needs the phase as it was before the stage.
      seamPhase = Fraction(WarpPhase8(stage.type, phase - 1.0f, stage.amount, smoothing));
      seamGain = gain;
      hasSeam = true;
    }
    stage.Apply(phase, gain, smoothing);
    // Only corner rounding uses the increment, so the slopes matter just up to the last stage that
    // rounds.
    if (index < lastCornerStage_) increment *= WarpSlope8(stage.type, stage.amount);
  }
  return {phase, gain * (1.0f - seamShare), seamPhase, seamGain * seamShare, hasSeam};
}

// Takes the end of each stage's path at full depth and leaves out the seam's second reading; an
// increment of 0 keeps the corners practically sharp.
float WarpChain::Apply(float phase) const { return ApplyWithSeam(phase, 1.0f, 1.0f, 0.0f).phase[0]; }

float WarpChain::WindowGain(float phase) const {
  Float8 warped = phase, gain = 1.0f;
  for (int i = 0; i < activeCount_; ++i) StageValues(stages_[active_[i]], 1.0f, 1.0f).Apply(warped, gain, 0.0f);
  return gain[0];
}

}  // namespace kvnode
