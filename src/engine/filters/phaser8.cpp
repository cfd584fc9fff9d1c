/*
 * Works out the phaser's resonance, section count and sign from the shape, and per cutoff the
 * coefficients with which Process solves its feedback loop.
 */
#include "engine/filters/phaser8.h"

#include "engine/filters/filter_laws.h"

namespace kvnode {

void Phaser8::Configure(const FilterShape& shape) {
  // A Q of 0.5 maps to no feedback and a Q of 10 to full feedback.
  resonance_ = EachLane(shape.resonance, [](float resonance) { return Clamp01((CurveToQ(resonance) - 0.5f) / 9.5f); });
  rate_ = shape.sampleRate;
  sign_ = shape.phaserNegative ? -1 : 1;
  sections_ = shape.slope24 ? 4 : 2;
}

Phaser8::Coefficients Phaser8::Tune(Float8 hz) const {
  constexpr float kDamping = 2, kFeedbackSpan = 20, kHighestShare = 0.49f;
  const Float8 g = Prewarp(hz, rate_, kLowestFilterHz, kHighestShare), stageGain = g / (1.0f + g);
  Coefficients c = {.section = BiquadBank8::For(g, kDamping),
                    .lowPass = Min(kFeedbackSpan * stageGain, 0.9f),
                    .highPass = stageGain / kFeedbackSpan};
  c.sectionThrough = 1.0f - 2 * kDamping * g * c.section.scale;
  // Gain once around the loop: both feedback filters, the resonance, then each active section.
  // Process divides by 1 minus this, so it must stay below 1.
  c.loopThrough = (1.0f - c.highPass) * c.lowPass * resonance_;
  for (int i = 0; i < sections_; ++i) c.loopThrough *= c.sectionThrough;
  return c;
}

}  // namespace kvnode
