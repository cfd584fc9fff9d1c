/*
 * Renders the noise source of a voice group: a chunk from the synthetic colours or the sample
 * player passes a tone low-pass, then the level, pan and velocity gains. Parameter updates set the
 * targets and lane updates the set of sounding lanes; rendering glides the gains towards those
 * targets. Prepare has to come first, because the smoothing and tone coefficients depend on the
 * sample rate.
 */
#include "engine/voice/noise/noise_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/test_params.h"
#include "engine/voice/oscillator_gate.h"

namespace kvnode {
namespace {

constexpr double kSmoothingSeconds = 0.004;
constexpr float kSilentLevel = 1e-7f;
constexpr double kBrightestHz = 20000, kDarkestShare = 0.015;
constexpr float kOpenTone = 0.999f;

}  // namespace

void NoiseGenerator::Prepare(double sampleRate, std::uint32_t groupSeed) {
  sampleRate_ = sampleRate;
  smoothing_ = OnePoleCoefficient(kSmoothingSeconds, sampleRate);
  color_ = -1;
  colours_.Prepare(sampleRate, groupSeed);
  player_.Prepare(sampleRate);
  Reset();
}

void NoiseGenerator::Reset() {
  gains_ = {};
  sounding_ = {};
  colours_.Reset();
  player_.Reset();
  toneLeft_.Reset();
  toneRight_.Reset();
}

void NoiseGenerator::UpdateParams(const GroupContext& context) {
  const NoiseSettings& settings = context.params.noise;
  type_ = static_cast<NoiseType>(std::clamp(settings.type, 0, kNoiseTypeSample));
  velocitySensitivity_ = Clamp(context.params.voice.velSens, -1, 1);

  // The noise cannot be routed to an arpeggiator.
  const float level = ArpMutesUnroutedSources(context.params) ? 0 : Clamp01(settings.level);
  const float pan = Clamp(FiniteOrZero(settings.pan), -1, 1);
  // The squares of the two pan gains add up to 2, so the power holds across the travel: the centre
  // gives 1 and 1, hard right 0 and about 1.414. The level is squared, so 0.5 becomes a gain of
  // 0.25.
  target_ = {level * level, Sqrt(1 - pan), Sqrt(1 + pan)};
  if (context.snap) gains_ = target_;

  // Prepare leaves color_ at -1, which no clamped colour equals, so the first update works out the
  // coefficient. The cutoff falls by equal ratios: colour 0 gives 20000 Hz, 0.5 about 2449 Hz and
  // 1 gives 300 Hz.
  if (const float color = Clamp01(settings.color); color != color_) {
    color_ = color;
    toneCoefficient_ = OnePoleCoefficientForHz(kBrightestHz * std::pow(kDarkestShare, color), sampleRate_);
  }
  player_.UpdateParams(context);
}

void NoiseGenerator::UpdateLane(const GroupContext& context, int lane, const LaneNote& note) {
  // A fixed-tone note takes no noise: its lane leaves the set and is rendered as zeros.
  note.fixedTone ? sounding_.Remove(lane) : sounding_.Add(lane);
  player_.UpdateLane(context, lane, note);
}

void NoiseGenerator::StartNote(const GroupContext& context, int lane, const LaneNote& note,
                               const NoteStartInfo& start) {
  player_.StartNote(context, lane, note, start.fresh);
  UpdateLane(context, lane, note);
}

void NoiseGenerator::Render(const VoiceChunk& chunk, SourceRun& out) {
  const bool playsSample = type_ == NoiseType::Sample;
  // The larger of the two gains counts, so a source that was turned down keeps rendering until its
  // glide has died away.
  const bool hasLevel = Max(target_.level, gains_.level) > kSilentLevel;
  out.audible = hasLevel && sounding_.Any() && (!playsSample || player_.HasSample());
  if (!out.audible) {
    // Nothing is heard in this chunk, so the gains can jump, and no old glide is left to finish in
    // a later one.
    gains_ = target_;
    return;
  }

  if (playsSample) {
    player_.Render(sounding_, chunk.frames, out);
    ApplyTone(toneRight_, out.right.data(), chunk.frames);
  } else {
    colours_.Render(type_, out.left.data(), chunk.frames);
  }
  ApplyTone(toneLeft_, out.left.data(), chunk.frames);
  // Synthetic noise fills only the left buffer, which then feeds both sides.
  ApplyGains(chunk, playsSample ? out.right.data() : out.left.data(), out);
}

void NoiseGenerator::ApplyTone(OnePole<Float8>& filter, Float8* samples, int frames) const {
  if (toneCoefficient_ >= kOpenTone) return;
  OnePole<Float8> running = filter;
  for (int frame = 0; frame < frames; ++frame) samples[frame] = running.LowPass(samples[frame], toneCoefficient_);
  filter = running;
}

void NoiseGenerator::ApplyGains(const VoiceChunk& chunk, const Float8* right, SourceRun& out) {
  const Mask8 sounding = sounding_.Mask();
  // Positive sensitivity makes soft notes quieter, negative sensitivity loud ones.
  const float gainAtZeroVelocity = 1 - Max(velocitySensitivity_, 0);
  Gains gains = gains_;
  for (int frame = 0; frame < chunk.frames; ++frame) {
    gains = {Lerp(gains.level, target_.level, smoothing_), Lerp(gains.left, target_.left, smoothing_),
             Lerp(gains.right, target_.right, smoothing_)};
    // At sensitivity 0.5 a velocity of 0.2 gives 0.1 + 0.5 = 0.6; at -0.5 it gives -0.1 + 1 = 0.9.
    const Float8 velocityGain = chunk.velocity[frame] * velocitySensitivity_ + gainAtZeroVelocity;
    const Float8 gain = Select(sounding, velocityGain * gains.level, 0.0f);
    // The right side has to be written first: `right` may be the left buffer, which the next line
    // scales in place.
    out.right[frame] = right[frame] * gain * gains.right;
    out.left[frame] *= gain * gains.left;
  }
  gains_ = gains;
}

}  // namespace kvnode
