/*
 * Holds per-lane note values that are fixed at the start, and glides pressure and velocity towards
 * their targets chunk by chunk. Setters move targets or jump; `Render` then advances both glides
 * and needs the amp envelope of the same chunk. The velocity it writes also depends on how far
 * that envelope has risen, so a louder new attack hides the old velocity sooner.
 */
#include "engine/voice/lane_performance.h"

#include "dsp/xorshift.h"
#include "engine/voice/lane_smoothing.h"

namespace kvnode {
namespace {

constexpr double kPressureSeconds = 0.015;
constexpr double kVelocitySeconds = 0.003;
constexpr float kVelocityHaste = 3;
constexpr float kLowestLevel = 1e-9f;
constexpr std::uint32_t kCounterSteps = 16;
constexpr int kNotesPerOctave = 12;
// Steps of 1/15 and 1/12 taken as products with these factors, which can differ from quotients in the last bit.
constexpr float kPerCounterStep = 0.06666667f, kPerSemitone = 0.083333336f;

/// Scaled by 2^-24 exactly, which keeps the largest hash below 1.
float RandomForNote(int note, std::uint32_t counter) {
  const std::uint32_t hash = XorshiftStep(static_cast<std::uint32_t>(note) * 0x165667B1u - counter * 0x61C8864Fu);
  return static_cast<float>(hash & 0xFFFFFF) * 0x1p-24f;
}

}  // namespace

void LanePerformance::Prepare(double sampleRate) {
  // Capped at 1, as tripling the coefficient at a low sample rate could otherwise overshoot the
  // target.
  velocityCoefficient_ = Min(kVelocityHaste * OnePoleCoefficient(kVelocitySeconds, sampleRate), 1.0f);
  pressureCoefficient_ = OnePoleCoefficient(kPressureSeconds, sampleRate);
  Reset();
}

void LanePerformance::Reset() {
  velocity_ = velocityTarget_ = 1.0f;
  pressure_ = pressureTarget_ = 0.0f;
}

// Velocity, pressure and slide are left alone, so the caller sets them for the new note.
void LanePerformance::StartNote(int lane, int note, std::uint32_t counter) {
  SetNote(lane, note);
  random_[lane] = RandomForNote(note, counter);
  // Runs from 0 to 1 over 16 notes: counter 15 gives 1, counter 16 gives 0 again.
  counterStep_[lane] = static_cast<float>(counter % kCounterSteps) * kPerCounterStep;
  // The second remainder keeps negative notes in range: -1 becomes 11, not -1.
  pitchClass_[lane] = static_cast<float>((note % kNotesPerOctave + kNotesPerOctave) % kNotesPerOctave) * kPerSemitone;
  alternate_[lane] = counter % 2 ? 1.0f : -1.0f;
  lift_[lane] = 0;
}

void LanePerformance::JumpToVelocity(int lane, float velocity) {
  velocity_[lane] = velocityTarget_[lane] = Clamp01(velocity);
}

void LanePerformance::GlideToVelocity(int lane, float velocity, float referenceLevel) {
  // `Velocity()` reports the new value at once, while `velocity_` still glides.
  velocityTarget_[lane] = Clamp01(velocity);
  velocityReference_[lane] = referenceLevel;
}

void LanePerformance::Render(int frames, const LaneSignal& ampEnvelope, LaneSignal& effectiveVelocity) {
  GlideLanes(pressure_, pressureTarget_, pressureCoefficient_, frames, pressureSignal_);
  RenderVelocity(frames, ampEnvelope, effectiveVelocity);
}

void LanePerformance::RenderVelocity(int frames, const LaneSignal& ampEnvelope, LaneSignal& out) {
  GlideLanes(velocity_, velocityTarget_, velocityCoefficient_, frames, out);
  if (out.IsSteady()) return;
  Float8* values = out.Expand(frames);
  for (int frame = 0; frame < frames; ++frame) {
    // With a reference of 0.2 and an envelope of 0.8, a quarter of the remaining gap is kept: a
    // glide now at 0.8 towards 0.4 sounds at 0.5. At or below the reference the share is 1, which
    // leaves the plain glide. The floor avoids dividing by zero in silence.
    const Float8 oldShare = Min(velocityReference_ / Max(ampEnvelope[frame], kLowestLevel), 1.0f);
    values[frame] = Lerp(velocityTarget_, values[frame], oldShare);
  }
}

}  // namespace kvnode
