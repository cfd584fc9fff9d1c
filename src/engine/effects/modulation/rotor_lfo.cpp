/*
 * Turns a cycle position into a modulation value from 0 to 1. Restart and Advance move the
 * position and keep three random values; Value reads both without changing them.
 */
#include "engine/effects/modulation/rotor_lfo.h"

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr float kShortestEdgeSeconds = 0.002f, kNarrowestEdge = 0.04f, kWidestEdge = 0.25f;

/// Rises from 0 to 1 over the `width` before `end`.
float Edge(float phase, float end, float width) { return SmoothStep(Clamp01(1 - (end - phase) / width)); }

float SawUp(float phase, float edge) { return phase < 1 - edge ? phase / (1 - edge) : 1 - Edge(phase, 1, edge); }

}  // namespace

void RotorLfo::Restart(double phase, Xorshift32& random) {
  phase_ = CyclePhase(phase);
  for (float& value : randomValues_) value = random.NextUnit();
}

void RotorLfo::Advance(double cycles, Xorshift32& random) {
  if (phase_.Advance(cycles)) randomValues_ = {randomValues_[1], randomValues_[2], random.NextUnit()};
}

float RotorLfo::Value(TremoloShape shape, float rateHz, float offset) const {
  // With phase 0.8 and offset 0.5 the sum is 1.3: one cycle ahead, at phase 0.3, so the random
  // shape blends values 1 and 2 rather than 0 and 1.
  const int cyclesAhead = phase_.Value() + offset >= 1 ? 1 : 0;
  const float phase = phase_.Value() + offset - static_cast<float>(cyclesAhead);
  // The edge is 0.04 of a cycle up to 20 Hz, then 2 ms long, until it reaches 0.25 at 125 Hz.
  const float edge = Clamp(kShortestEdgeSeconds * rateHz, kNarrowestEdge, kWidestEdge);
  switch (shape) {
    case TremoloShape::Sine: return 0.5f + 0.5f * SinCycles(phase - 0.25f);
    case TremoloShape::Triangle: return 1 - Abs(2 * phase - 1);
    case TremoloShape::Square: return phase < 0.5f ? 1 - Edge(phase, 0.5f, edge) : Edge(phase, 1, edge);
    case TremoloShape::SawUp: return SawUp(phase, edge);
    case TremoloShape::SawDown: return 1 - SawUp(phase, edge);
    case TremoloShape::Random:
      return Lerp(randomValues_[cyclesAhead], randomValues_[cyclesAhead + 1], SmoothStep(phase));
  }
  return 0;
}

}  // namespace kvnode
