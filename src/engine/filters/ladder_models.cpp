/*
 * Turns a filter shape into per-model constants, and a cutoff for each lane into the coefficients
 * of a feedback loop without delay. Configure has to run before Tune, because Tune reads the
 * feedback and the rate that it stored. The Process methods then use those coefficients to
 * estimate the loop's linear output before they saturate it.
 */
#include "engine/filters/ladder_models.h"

#include "dsp/one_pole.h"
#include "engine/filters/filter_laws.h"

namespace kvnode {
namespace {

// Four equal stages pass gain^4 at once: a gain of 0.5 gives 0.0625, and with a feedback of 4 the
// loop is solved by 1 / 1.25 = 0.8.
FeedbackLoop8 FourStageLoop(Float8 hz, float rate, Float8 feedback) {
  const Float8 gain = FeedbackLoop8::StageGain(hz, rate);
  return FeedbackLoop8::For(gain, (gain * gain) * (gain * gain), feedback);
}

}  // namespace

void Ladder8::Configure(const FilterShape& shape) {
  const Float8 curve = EachLane(shape.resonance, [&](float resonance) { return DriveCurve(resonance, shape.slope24); });
  feedback_ = curve * (1 + shape.emphasis * 2 / 3);
  inputGain_ = 1.0f + 0.25f * curve;
  rate_ = shape.sampleRate;
  response_ = shape.response;
  slope24_ = shape.slope24;
}

FeedbackLoop8 Ladder8::Tune(Float8 hz) const { return FourStageLoop(hz, rate_, feedback_); }

void Diode8::Configure(const FilterShape& shape) {
  // Runs from 0.35 at no resonance to 3.886 at full, just short of the 4 at which a linear
  // four-stage ladder oscillates. A resonance above 1 would give pow a negative base and so NaN.
  feedback_ = EachLane(shape.resonance,
                       [](float resonance) { return 0.35f + 3.5362f * (1 - std::pow(1 - resonance, 1.9517f)); });
  rate_ = shape.sampleRate;
}

FeedbackLoop8 Diode8::Tune(Float8 hz) const { return FourStageLoop(hz, rate_, feedback_); }

void Acid8::Configure(const FilterShape& shape) {
  feedback_ = 4.0f * Float8::Load(shape.resonance.data());
  rate_ = shape.sampleRate;
}

FeedbackLoop8 Acid8::Tune(Float8 hz) const {
  const Float8 gain = FeedbackLoop8::StageGain(hz, rate_), cube = gain * gain * gain;
  // The blend has to use the same share as the one of the rests in Process, or the estimate would
  // describe another loop.
  return FeedbackLoop8::For(gain, Lerp(cube * gain, cube, kThirdStageShare), feedback_);
}

std::array<float, 3> ScreamWeights(FilterResponse response) {
  // One row per response, in the order of the enumerators, so the two must change together.
  constexpr std::array<float, 3> kWeights[] = {{0, 0, 1}, {1, -2, 1}, {0, 1, -1}, {1, -2, 2}, {0, 1, -1}, {1, -2, 2}};
  return kWeights[static_cast<int>(response)];
}

void Scream8::Configure(const FilterShape& shape) {
  constexpr double kOffsetHz = 30;
  feedback_ = 2.05f * Float8::Load(shape.resonance.data());
  weights_ = ScreamWeights(shape.response);
  rate_ = shape.sampleRate;
  offsetCoefficient_ = OnePoleCoefficientForHz(kOffsetHz, rate_);
  slope24_ = shape.slope24;
}

Scream8::Coefficients Scream8::Tune(Float8 hz) const {
  const Float8 gain = FeedbackLoop8::StageGain(hz, rate_);
  // gain * (1 - gain) peaks at 0.25, so at full resonance the divisor is still at least 1 - 2.05 *
  // 0.25 = 0.4875.
  return {gain, 1.0f / (1.0f - feedback_ * gain * (1.0f - gain))};
}

}  // namespace kvnode
