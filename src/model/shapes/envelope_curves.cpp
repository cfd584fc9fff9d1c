/*
 * Computes envelope shapes for drawing and for lookup tables. For a DAHDSR envelope,
 * ComputeDahdsrLayout first turns the stage times into positions on a logarithmic axis;
 * DahdsrLevelAt and DahdsrStagePosition then need that same layout to find the level at a position
 * or the position of a playing stage. Envelopes of free nodes skip the layout and are evaluated
 * directly over time.
 */
#include "model/shapes/envelope_curves.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kStraightAmount = 0.0025f;
constexpr float kStraightCurve = 1e-4f;
constexpr float kCurveSteepness = 20;
/// A stage of t ms is log10(1 + t / 2) of these units wide; 20.88 units fill 94% of the width.
constexpr float kWidthPerDecade = 0.94f / 20.88f;
constexpr float kPlateauWidth = 0.06f;
constexpr float kLoopShownFrom = 0.001f, kFullLoop = 0.999f;
constexpr float kNarrowest = 1e-6f;

}  // namespace

// Runs from 0 to 1. A positive k starts slowly and ends steeply, a negative one the other way
// round: k = 0.1 gives 0.27 at t = 0.5, k = -0.1 gives 0.73. Near k = 0 the quotient would tend to
// 0 / 0, so a straight line takes over.
float ExpCurve(float t, float k) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (std::abs(k) < kStraightAmount) return t;
  return std::expm1(kCurveSteepness * k * t) / std::expm1(kCurveSteepness * k);
}

// ExpCurve solved for t. Both must switch to the straight line at the same amount, or the loop's
// joints would no longer meet the curve.
float ExpCurveInverse(float v, float k) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (std::abs(k) < kStraightAmount) return v;
  return std::log1p(std::expm1(kCurveSteepness * k) * v) / (kCurveSteepness * k);
}

float EnvSegmentCurve(float u, float curve) {
  if (std::abs(curve) < kStraightCurve) return u;
  return std::pow(std::clamp(u, 0.0f, 1.0f), EnvCurveExponent(curve));
}

// 0 ms has no width; 18 ms is log10(10) = 1 unit and 198 ms is 2, so a stage eleven times as long
// is only twice as wide.
float DahdsrStageWidth(float ms) { return std::log10(1 + 0.5f * std::max(ms, 0.0f)) * kWidthPerDecade; }

float DahdsrStageTime(float width) { return (std::pow(10.0f, std::max(width, 0.0f) / kWidthPerDecade) - 1) * 2; }

DahdsrLayout ComputeDahdsrLayout(const DahdsrShape& shape) {
  DahdsrLayout l;
  l.delayW = DahdsrStageWidth(shape.delay);
  l.attackW = DahdsrStageWidth(shape.attack);
  l.holdW = DahdsrStageWidth(shape.hold);
  l.decayW = DahdsrStageWidth(shape.decay);
  l.releaseW = DahdsrStageWidth(shape.release);
  l.delayEnd = l.delayW;
  l.attackEnd = l.delayEnd + l.attackW;
  l.holdEnd = l.attackEnd + l.holdW;
  l.decayEnd = l.holdEnd + l.decayW;
  l.loopActive = shape.loopOn && shape.loopAmount > kLoopShownFrom;
  if (l.loopActive) {
    const float s = std::clamp(shape.sustain, 0.0f, 1.0f), a = shape.loopAmount;
    const bool full = a > kFullLoop;
    // The loop amount sets how far a repetition rises from sustain to the top: sustain 0.5 and
    // amount 0.5 peak at 0.75.
    l.loopPeak = full ? 1 : s + (1 - s) * a;
    // A repetition starts at sustain, so it enters the attack curve where that has this level and
    // leaves it at the peak.
    l.loopAttackFrom = ExpCurveInverse(s, shape.attackCurve);
    l.loopAttackTo = full ? 1 : std::max(ExpCurveInverse(l.loopPeak, shape.attackCurve), l.loopAttackFrom);
    // The decay is at 1 - c * (1 - s), with c the curve's value. That equals the peak s + (1 - s)
    // * a when c = 1 - a, whatever the sustain.
    l.loopDecayFrom = full ? 0 : ExpCurveInverse(1 - a, -shape.decayCurve);
    l.loopStart = l.decayEnd + l.delayW;
    // Only the part of the stage that is replayed takes up width, so the slope matches that of the
    // first pass.
    l.loopAttackEnd = l.loopStart + (l.loopAttackTo - l.loopAttackFrom) * l.attackW;
    l.loopHoldEnd = l.loopAttackEnd + l.holdW;
    l.loopDecayEnd = l.loopHoldEnd + (1 - l.loopDecayFrom) * l.decayW;
  }
  l.sustainEnd = l.loopActive ? l.loopDecayEnd : l.decayEnd + kPlateauWidth;
  l.releaseEnd = l.sustainEnd + l.releaseW;
  return l;
}

// The ends rise from stage to stage, so the first one not before x picks the stage; the order of
// the tests matters.
float DahdsrLevelAt(const DahdsrShape& shape, const DahdsrLayout& l, float x) {
  const float s = std::clamp(shape.sustain, 0.0f, 1.0f);
  // Past a release without width this avoids a division by 0.
  const auto w = [](float width) { return std::max(width, kNarrowest); };
  // The curve amount is negated, so a positive one falls fast at first and then levels out. The
  // release does the same.
  const auto decayFrom = [&](float t) { return 1 - ExpCurve(t, -shape.decayCurve) * (1 - s); };
  float v;
  if (x <= l.delayEnd) {
    v = 0;
  } else if (x <= l.attackEnd) {
    v = ExpCurve((x - l.delayEnd) / w(l.attackW), shape.attackCurve);
  } else if (x <= l.holdEnd) {
    v = 1;
  } else if (x <= l.decayEnd) {
    v = decayFrom((x - l.holdEnd) / w(l.decayW));
  } else if (l.loopActive && x <= l.loopStart) {
    v = s;
  } else if (l.loopActive && x <= l.loopAttackEnd) {
    v = ExpCurve(std::min((x - l.loopStart) / w(l.attackW) + l.loopAttackFrom, l.loopAttackTo), shape.attackCurve);
  } else if (l.loopActive && x <= l.loopHoldEnd) {
    v = l.loopPeak;
  } else if (l.loopActive && x <= l.loopDecayEnd) {
    v = decayFrom(std::min((x - l.loopHoldEnd) / w(l.decayW) + l.loopDecayFrom, 1.0f));
  } else if (x <= l.sustainEnd) {
    v = s;
  } else {
    v = (1 - ExpCurve(std::min((x - l.sustainEnd) / w(l.releaseW), 1.0f), -shape.releaseCurve)) * s;
  }
  return std::clamp(v, 0.0f, 1.0f);
}

// Stages are 0 delay, 1 attack, 2 hold, 3 decay, 4 sustain and 5 release; others give -1. In a
// repetition progress still counts along the whole stage, so the marker waits until the part that
// is shown: with loopAttackFrom = 0.6, progress 0.8 lies 0.2 attack widths after loopStart.
float DahdsrStagePosition(const DahdsrLayout& l, int stage, float progress, bool inRepetition) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  if (inRepetition && l.loopActive) {
    switch (stage) {
      case 0: return l.decayEnd + p * l.delayW;
      case 1: return l.loopStart + std::max(p - l.loopAttackFrom, 0.0f) * l.attackW;
      case 2: return l.loopAttackEnd + p * l.holdW;
      case 3: return l.loopHoldEnd + std::max(p - l.loopDecayFrom, 0.0f) * l.decayW;
      case 4:
      case 5: return l.decayEnd;
      default: return -1;
    }
  }
  const auto along = [p](float from, float to) { return from + p * (to - from); };
  switch (stage) {
    case 0: return along(0, l.delayEnd);
    case 1: return along(l.delayEnd, l.attackEnd);
    case 2: return along(l.attackEnd, l.holdEnd);
    case 3: return along(l.holdEnd, l.decayEnd);
    case 4: return l.decayEnd;
    case 5: return along(l.sustainEnd, l.releaseEnd);
    default: return -1;
  }
}

// Tells whether the envelope is past its first pass. The result must come back as `latched` in the
// next call, with this stage as `lastStage`.
bool InLoopRepetition(bool latched, bool loopActive, int lastStage, int stage, float level) {
  constexpr int kDelay = 0, kAttack = 1, kHold = 2, kDecay = 3, kRelease = 5;
  constexpr float kAboveSilence = 0.001f, kBelowTop = 0.995f;
  if (!loopActive || stage < 0 || stage == kRelease) return false;
  // Attack is tested as well as delay, since a change from decay may be seen only there. Coming
  // from decay starts a repetition; coming from release or from nothing starts a first pass.
  if ((stage == kDelay || stage == kAttack) && stage != lastStage) {
    if (lastStage == kDecay) latched = true;
    if (lastStage < 0 || lastStage == kRelease) latched = false;
  }
  // Signs that hold without a seen change of stage: a first pass is silent in its delay and at the
  // top in its hold. They come last so that they outweigh the reset above.
  if ((stage == kDelay && level > kAboveSilence) || (stage == kHold && level < kBelowTop)) latched = true;
  return latched;
}

SourceCurve RenderDahdsrTable(const DahdsrShape& shape) {
  const DahdsrLayout layout = ComputeDahdsrLayout(shape);
  const float end = std::max(layout.releaseEnd, kNarrowest);
  SourceCurve table;
  for (int k = 0; k < kSourceCurvePoints; ++k)
    table[static_cast<size_t>(k)] =
        DahdsrLevelAt(shape, layout, static_cast<float>(k) / (kSourceCurvePoints - 1) * end);
  return table;
}

// A node holds the level, curve and label of the segment that ends at it, so the first node gives
// only a start.
float MultiPointLevelAt(std::span<const EnvNode> nodes, float time) {
  if (nodes.size() < 2) return 0;
  // Stops at the last node, so a later time keeps the end of the last segment.
  size_t i = 1;
  while (i < nodes.size() - 1 && time > nodes[i].time) ++i;
  const EnvNode& from = nodes[i - 1];
  const EnvNode& to = nodes[i];
  // A sustain segment stays at the level it was entered with; its own node's level is not used.
  if (to.label == EnvStageLabel::S) return std::clamp(from.level, 0.0f, 1.0f);
  const float u = std::clamp((time - from.time) / std::max(to.time - from.time, kNarrowest), 0.0f, 1.0f);
  return std::clamp(from.level + EnvSegmentCurve(u, to.curve) * (to.level - from.level), 0.0f, 1.0f);
}

SourceCurve RenderMultiPointTable(std::span<const EnvNode> nodes) {
  SourceCurve table{};
  if (nodes.size() < 2) return table;
  const float end = std::max(nodes.back().time, kNarrowest);
  for (int k = 0; k < kSourceCurvePoints; ++k)
    table[static_cast<size_t>(k)] = MultiPointLevelAt(nodes, static_cast<float>(k) / (kSourceCurvePoints - 1) * end);
  return table;
}
