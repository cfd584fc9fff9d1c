/*
 * Carries one stereo sample of echoes through tone filter, cross feed and saturation on its way
 * back to the tapes. BeginChunk sets the drive's low-pass for the chunk, so it has to come before
 * that chunk's Process calls. The saturation runs twice a sample, between an upsampler and a
 * downsampler, and all filter memory sits in one state that Reset replaces as a whole.
 */
#include "engine/effects/delay/delay_feedback.h"

namespace kvnode {
namespace {

constexpr double kCouplingHz = 5;
constexpr float kLeastCross = 1e-4f;
/// Without drive the loop is straight up to the knee, and never passes the knee plus the room.
constexpr float kCleanKnee = 5.28f, kCleanRoom = 2.72f;
constexpr float kDrivenCeiling = 0.95f;

Float8 CleanClip(Float8 x) {
  if (!Any(Abs(x) > kCleanKnee)) return x;
  const Float8 straight = Clamp(x, -kCleanKnee, kCleanKnee);
  // Only the excess over the knee is bent, so an input of 6.28 keeps 5.28 and has the other 1
  // clipped softly.
  return straight + kCleanRoom * SoftClipCubic((x - straight) * (1 / kCleanRoom));
}

}  // namespace

void DelayFeedback::Prepare(double sampleRate) {
  doubledRate_ = 2 * sampleRate;
  couplingPole_ = Clamp(static_cast<float>(1 - kTwoPi * kCouplingHz / doubledRate_), 0.9f, 0.99999f);
}

void DelayFeedback::BeginChunk(const Controls& controls) {
  constexpr float kBrightestHz = 18000, kDarkestHz = 12000;
  // Without drive Saturated never reads the coefficient, so the old one may stay.
  if (controls.drive.IsAlways(0)) return;
  driveCoefficient_ = OnePoleCoefficientForHz(Lerp(kBrightestHz, kDarkestHz, controls.drive.To()), doubledRate_);
}

Float8 DelayFeedback::Process(const Controls& controls, int index, Float8 echoes) {
  const Float8 toned = Lerp(state_.tone.Process(controls.tone, index, echoes), echoes, controls.hold(index));
  const Float8 gains(controls.leftGain(index), controls.rightGain(index), 0, 0, 0, 0, 0, 0);
  const float drive = controls.drive(index);
  Float8 first, second;
  state_.up.Process(Crossed(toned, controls.cross(index)), first, second);
  // The two halves share the filters' memory, so the earlier one must go first.
  first = Saturated(first, gains, drive);
  second = Saturated(second, gains, drive);
  return state_.down.Process(first, second);
}

// An all-pass turns the phase of the difference, from not at all to upside down, so that no setting loses level.
Float8 DelayFeedback::Crossed(Float8 sides, float cross) {
  if (cross <= kLeastCross) {
    state_.lastDifference = state_.lastTurnedDifference = 0;
    return sides;
  }
  const float mid = 0.5f * (sides[0] + sides[1]), difference = 0.5f * (sides[0] - sides[1]);
  // Cross 0.5 gives 0, a plain delay of one sample; cross 1 gives -0.9999, which nearly negates
  // the difference and so swaps the sides. The clamp keeps the all-pass stable.
  const float coefficient = Clamp(1 - 2 * cross, -0.9999f, 0.9999f);
  const float turned = coefficient * (difference - state_.lastTurnedDifference) + state_.lastDifference;
  state_.lastDifference = difference;
  state_.lastTurnedDifference = turned;
  return {mid + turned, mid - turned, 0, 0, 0, 0, 0, 0};
}

Float8 DelayFeedback::Saturated(Float8 x, Float8 gains, float drive) {
  if (drive <= 0) return CleanClip(state_.coupling.Process(x, couplingPole_) * gains);

  const float boost = 1 + 3 * drive;
  const Float8 driven = state_.driveLowPass.LowPass(SoftClipCubic(x * boost) * (1 / boost), driveCoefficient_);
  // Both branches run the same DC blocker, so its memory carries on when drive comes or goes.
  x = state_.coupling.Process(Lerp(x, driven, drive), couplingPole_) * gains;
  return Lerp(CleanClip(x), kDrivenCeiling * SoftClipCubic(x * (1 / kDrivenCeiling)), drive);
}

}  // namespace kvnode
