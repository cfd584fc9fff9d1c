#include "engine/effects/equalizer/loudness_match.h"

#include "engine/effects/glide.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr float kConfidenceSeconds = 0.3f, kSlowSeconds = 0.2f, kFastSeconds = 0.08f;

}  // namespace

void LoudnessMatch::Reset() {
  matching_ = false;
  gain_ = 1;
}

float LoudnessMatch::ShareOf(float seconds, int frames) const {
  return OnePoleCoefficient(seconds / static_cast<float>(frames), sampleRate_);
}

void LoudnessMatch::Process(float inputRms, StereoSpan audio) {
  // Switched back on before the gain has relaxed to 1, the match goes on from the gain it has, rather than first
  // returning to 1 and then climbing back.
  if (!matching_) {
    confidence_ = gain_ == 1 ? 0 : 1;
    slowRatio_ = ratio_ = gain_;
    matching_ = true;
  }
  // Silence tells nothing of loudness: the match holds through it instead of drifting before the next sound. So does a
  // level that is not finite, which the rack's own clearing of such samples leaves nowhere to come from.
  const float measured = LevelMatchingGain(inputRms, StereoRms(audio)).value_or(slowRatio_);
  confidence_ = Lerp(confidence_, 1.0f, ShareOf(kConfidenceSeconds, audio.frames));
  slowRatio_ = Lerp(slowRatio_, measured, ShareOf(kSlowSeconds, audio.frames));
  ratio_ = Lerp(ratio_, slowRatio_, ShareOf(kFastSeconds, audio.frames));
  RampTo(Lerp(1.0f, ratio_, confidence_), audio);
}

void LoudnessMatch::Release(StereoSpan audio) {
  matching_ = false;
  if (!IsNeutral()) RampTo(Approach(gain_, 1.0f, ShareOf(kFastSeconds, audio.frames)), audio);
}

void LoudnessMatch::RampTo(float gain, StereoSpan audio) {
  ApplyGain(audio, ChunkRamp(gain_, gain, audio.frames));
  gain_ = gain;
}

}  // namespace kvnode
