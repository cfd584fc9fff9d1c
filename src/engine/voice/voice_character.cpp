#include "engine/voice/voice_character.h"

#include <cmath>

#include "dsp/scalar.h"
#include "dsp/xorshift.h"

namespace kvnode {
namespace {

// At full tolerance.
constexpr float kPitchCents = 6;
constexpr float kCutoffOctaves = 0.2f;
constexpr float kEnvelopeSpeedOctaves = 0.14f;
constexpr float kLevelOctaves = 0.5f * 0.1660964f;  // half a decibel
enum Deviation { kCutoff = kVoiceOscillators, kEnvelopeSpeed, kLevel };

// At full drift.
constexpr float kDriftStepCents = 3, kDriftLimitCents = 25;
constexpr float kLeastDrift = 1e-4f;
constexpr float kDriftDecay = 0.9f, kNoDriftCents = 1e-4f;

constexpr float kCentsPerOctave = 1200;

float OctavesToFactor(float octaves) { return octaves == 0 ? 1 : std::exp2(octaves); }

}  // namespace

void VoiceCharacter::Seed(int voiceIndex) {
  constexpr std::uint32_t kMultipliers[] = {0x9E3779B9, 0xC2B2AE35, 0x165667B1};
  constexpr std::uint32_t kMasks[] = {0x9E3779B9, 0x85EBCA6B, 0x27D4EB2F};
  const auto index = static_cast<std::uint32_t>(voiceIndex);
  for (std::uint32_t osc = 0; osc < driftSeeds_.size(); ++osc) {
    const std::uint32_t seed = (index * kMultipliers[osc]) ^ kMasks[osc];
    driftSeeds_[osc] = seed != 0 ? seed : osc + 0x6D2B79F5;
  }
  for (std::uint32_t i = 0; i < deviations_.size(); ++i)
    deviations_[i] = BipolarFromLowBits(MixBits(0xF3174460 + i * 0x85EBCA6B + index * 0x9E3779B9));
  driftCents_ = {};
}

void VoiceCharacter::AdvanceDrift(float amount, const ChunkRates::Step& step) {
  for (int osc = 0; osc < kVoiceOscillators; ++osc) {
    float& cents = driftCents_[osc];
    // Without drift the walk fades by a tenth a chunk, and ends at exactly 0 once it is far too small to hear, so that
    // the oscillator's pitch stands still again rather than moving by a few bits every chunk.
    if (amount <= kLeastDrift) {
      cents = Abs(cents) < kNoDriftCents ? 0 : cents * kDriftDecay;
      continue;
    }
    driftSeeds_[osc] = XorshiftStep(driftSeeds_[osc]);
    const float push = BipolarFromLowBits(driftSeeds_[osc]) * amount * kDriftStepCents * step.driftStep;
    cents = Clamp(cents * step.driftKeep + push, -kDriftLimitCents * amount, kDriftLimitCents * amount);
  }
}

float VoiceCharacter::DriftRatio(int osc, float tolerance) const {
  return OctavesToFactor((tolerance * kPitchCents * deviations_[osc] + driftCents_[osc]) / kCentsPerOctave);
}

float VoiceCharacter::RandomCutoffFactor(float tolerance) const {
  return OctavesToFactor(tolerance * kCutoffOctaves * deviations_[kCutoff]);
}

float VoiceCharacter::RandomEnvTimeFactor(float tolerance) const {
  return OctavesToFactor(tolerance * kEnvelopeSpeedOctaves * deviations_[kEnvelopeSpeed]);
}

float VoiceCharacter::RandomLevelFactor(float tolerance) const {
  return OctavesToFactor(tolerance * kLevelOctaves * deviations_[kLevel]);
}

}  // namespace kvnode
