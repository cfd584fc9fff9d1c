#include "engine/effects/onset_fade.h"

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr double kFastestRiseMs = 5;
constexpr double kDropMs = 1;
constexpr float kGainTolerance = 1e-6f;

/// Bends a position in 0..1: a positive curve starts fast, a negative one slowly.
float Bend(float position, float curve) {
  if (curve == 0) return position;
  const float exponent = 1 + 3 * Min(Abs(curve), 1.0f);
  return curve > 0 ? 1 - std::pow(1 - position, exponent) : std::pow(position, exponent);
}

}  // namespace

void OnsetFade::Prepare(double sampleRate) {
  samplesPerMs_ = sampleRate / 1000;
  riseStep_ = static_cast<float>(1 / std::max(1.0, kFastestRiseMs * samplesPerMs_));
  dropLength_ = std::max(1, static_cast<int>(std::lround(kDropMs * samplesPerMs_)));
  Reset();
}

void OnsetFade::Reset() {
  gain_ = 1;
  dropPosition_ = 0;
}

void OnsetFade::Split(const OnsetSettings& settings, const FxContext& context, StereoSpan audio, StereoSpan heldBack) {
  const std::int64_t samplesIntoPhrase = context.samplePosition - context.phraseStart;
  for (int i = 0; i < audio.frames; ++i) {
    Follow(Target(settings, samplesIntoPhrase + i));
    heldBack.left[i] = audio.left[i] * (1 - gain_);
    heldBack.right[i] = audio.right[i] * (1 - gain_);
    audio.left[i] *= gain_;
    audio.right[i] *= gain_;
  }
}

float OnsetFade::Target(const OnsetSettings& settings, std::int64_t samplesIntoPhrase) const {
  if (!IsInUse(settings)) return 1;
  if (samplesIntoPhrase < 0) return gain_;
  const double intoAttack = static_cast<double>(samplesIntoPhrase) - Max(settings.delayMs, 0.0f) * samplesPerMs_;
  const double attack = Max(settings.attackMs, 0.0f) * samplesPerMs_;
  if (intoAttack < 0) return 0;
  return intoAttack >= attack ? 1 : Bend(static_cast<float>(intoAttack / attack), settings.curve);
}

// A drop runs to its end even though an attack without delay makes the target rise at once: broken off, it would leave
// the gain to fall to the target in a single sample.
void OnsetFade::Follow(float target) {
  if (dropPosition_ == 0 && target < gain_ - kGainTolerance) {
    dropPosition_ = 1;
    dropFrom_ = gain_;
    dropTo_ = target;
  }
  if (dropPosition_ == 0) {
    gain_ = Min(target, gain_ + riseStep_);
    return;
  }
  gain_ = Lerp(dropFrom_, dropTo_, SmoothStep(static_cast<float>(dropPosition_) / static_cast<float>(dropLength_)));
  dropPosition_ = dropPosition_ < dropLength_ ? dropPosition_ + 1 : 0;
}

}  // namespace kvnode
