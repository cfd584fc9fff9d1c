#pragma once

#include <span>

#include "model/shapes/envelope_shape.h"
#include "model/shapes/source_curves.h"

/// The rise of a timed stage at `t` (0..1) with curve amount `k` (-1..1): straight near 0, an exponential beyond.
/// Positive amounts start slowly and rise late, negative ones rise early.
float ExpCurve(float t, float k);
/// Where `ExpCurve` reaches the level `v`.
float ExpCurveInverse(float v, float k);
/// Progress `u` (0..1) along a segment of a drawn envelope: straight for a curve near 0, else `u` raised to 2^(3c).
float EnvSegmentCurve(float u, float curve);

/// A delay-attack-hold-decay-sustain-release envelope as its editor draws it.
struct DahdsrShape {
  float delay = 0, attack = 0, hold = 0, decay = 0, release = 0;  ///< Milliseconds, with tempo and key scaling.
  float sustain = 0;                                              ///< 0..1.
  float attackCurve = 0, decayCurve = 0, releaseCurve = 0;        ///< -1..1.
  bool loopOn = false;
  float loopAmount = 1;  ///< 0..1: how far each repetition climbs from the sustain back to the peak.
};

/// Where the stages lie, as fractions of the zoomed width: each stage is as wide as the logarithm of its time. A loop
/// is shown as one repetition after the decay, in place of the sustain's plateau.
struct DahdsrLayout {
  float delayW = 0, attackW = 0, holdW = 0, decayW = 0, releaseW = 0;
  float delayEnd = 0, attackEnd = 0, holdEnd = 0, decayEnd = 0;
  float sustainEnd = 0, releaseEnd = 0;
  bool loopActive = false;
  float loopPeak = 1, loopAttackFrom = 0, loopAttackTo = 1, loopDecayFrom = 0;
  float loopStart = 0, loopAttackEnd = 0, loopHoldEnd = 0, loopDecayEnd = 0;
};

/// The width of a stage of `ms` milliseconds, a fraction of the zoomed width.
float DahdsrStageWidth(float ms);
/// The stage time of a width, the inverse of `DahdsrStageWidth`.
float DahdsrStageTime(float width);
DahdsrLayout ComputeDahdsrLayout(const DahdsrShape& shape);
/// The level (0..1) at layout position `x`.
float DahdsrLevelAt(const DahdsrShape& shape, const DahdsrLayout& layout, float x);

/// The envelope's stages as the engine reports where a voice is: 0 delay, 1 attack, 2 hold, 3 decay, 4 sustain,
/// 5 release; -1 while no voice plays.
inline constexpr int kDahdsrStageCount = 6;

/// Where on the layout a voice at `progress` (0..1) through `stage` is. While `inRepetition`, a looping voice is
/// placed in the shown repetition after the decay, where its attack starts at the sustain level and its decay at the
/// loop's peak; otherwise on the first pass. -1 for a stage that is not one.
float DahdsrStagePosition(const DahdsrLayout& layout, int stage, float progress, bool inRepetition);

/// Whether a voice that moved from `lastStage` to `stage` and is at `level` is inside a loop repetition, given that
/// it was so far when `latched`: a jump back from the decay enters one, a new note leaves it, and a delay above
/// silence or a hold below the top can only be a repetition.
bool InLoopRepetition(bool latched, bool loopActive, int lastStage, int stage, float level);

/// The published tables of the two forms: the whole envelope, its release included, over 128 points.
SourceCurve RenderDahdsrTable(const DahdsrShape& shape);
SourceCurve RenderMultiPointTable(std::span<const EnvNode> nodes);
/// The level of a drawn envelope at `time`, from its first node to its last.
float MultiPointLevelAt(std::span<const EnvNode> nodes, float time);
