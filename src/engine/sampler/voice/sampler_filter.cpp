#include "engine/sampler/voice/sampler_filter.h"

#include <utility>

#include "dsp/fast_math.h"
#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 20, kHighestHz = 20000;
constexpr float kEnvelopeOctaves = 4;
constexpr float kFullDriveDb = 20, kMostDriveDb = 96;
constexpr float kMixSeconds = 0.0046f, kMixSnap = 0.001f;
/// A change of type dips the mix to this, which hides the jump.
constexpr float kMixAtTypeChange = 0.35f;

}  // namespace

void SamplerFilter::Start() {
  channels_ = {};
  type_ = -1;
  oversampled_ = false;
}

void SamplerFilter::Move(const Zone& zone, const SamplerChunk& chunk, int type, float cutoffOctaves, int frames) {
  AdvanceMix(type, frames);
  if (type == kNoFilter) return;  // While it fades out, the filter stays as it was.

  const float resonance = zone.resonance >= 0 ? Clamp01(zone.resonance) : chunk.Resonance();
  const float driveDb = Clamp(zone.driveDb, 0, kMostDriveDb);
  mode_ = static_cast<SvfZdf::Mode>(type - 1);
  ladder_ = zone.ladderFilter;
  twoStages_ = zone.twoStageFilter;
  driveGain_ = driveDb > 0 ? DbToGain(driveDb) : 1;
  cutoffHz_ = (zone.cutoffHz > 0 ? zone.cutoffHz : chunk.CutoffHz()) * std::exp2(cutoffOctaves);
  damping_ = 1 / (0.5f + 6.5f * resonance);
  if (ladder_) ladderTuning_ = TransistorLadder::Resonating(resonance, Clamp01(driveDb / kFullDriveDb));
  oversampled_ |= ladder_ ? TransistorLadder::NeedsOversampling(ladderTuning_) : driveDb > 0;
  tunedHz_ = 0;
}

void SamplerFilter::AdvanceMix(int type, int frames) {
  const int before = std::exchange(type_, type);
  const float target = type != kNoFilter ? 1 : 0;
  if (before < 0) mix_ = target;
  if (before >= 0 && type != before && type != kNoFilter) mix_ = Min(mix_, kMixAtTypeChange);
  if (mix_ != target) mix_ = Approach(mix_, target, context_.ChunkCoefficient(kMixSeconds, frames), kMixSnap);
}

void SamplerFilter::Tune(float cutoffHz) {
  cutoffHz = Clamp(cutoffHz, kLowestHz, kHighestHz);
  if (std::exchange(tunedHz_, cutoffHz) == cutoffHz) return;
  const double rate = context_.sampleRate * (oversampled_ ? 2 : 1);
  if (ladder_) {
    ladderTuning_.gain = TransistorLadder::StageGain(cutoffHz, rate);
    return;
  }
  firstTuning_ = SvfTuning::For(cutoffHz, damping_, rate);
  if (twoStages_) secondTuning_ = SvfTuning::For(cutoffHz, std::numbers::sqrt2_v<float>, context_.sampleRate);
}

void SamplerFilter::Run(std::span<const float> levels, StereoSpan audio) {
  const float sweepOctaves = context_.settings.filterEnvAmount * kEnvelopeOctaves;
  for (int i = 0; i < audio.frames; ++i) {
    if (i == 0 || (sweepOctaves != 0 && levels[i] != levels[i - 1]))
      Tune(cutoffHz_ * std::exp2(sweepOctaves * levels[i]));
    audio.left[i] = Mix(audio.left[i], Filter(channels_[0], audio.left[i]));
    audio.right[i] = Mix(audio.right[i], Filter(channels_[1], audio.right[i]));
  }
}

float SamplerFilter::Mix(float dry, float wet) const {
  // Fully on, nothing of the dry signal is left, not even a sample that is not a number.
  return mix_ == 1 ? wet : Lerp(dry, wet, mix_);
}

float SamplerFilter::Filter(Channel& channel, float x) const {
  if (IsFinite(x)) {
    if (driveGain_ > 1) x = FastTanh(driveGain_ * x) / driveGain_;
    const auto step = [&](float input) {
      return ladder_ ? channel.ladder.ProcessSample(ladderTuning_, input)
                     : channel.first.ProcessSample(firstTuning_, mode_, input);
    };
    x = oversampled_ ? channel.doubled.Process(x, step) : step(x);
    if (twoStages_ && !ladder_) x = channel.second.ProcessSample(secondTuning_, mode_, x);
    if (IsFinite(x)) return x;
  }
  // A sample that is not a number, or one that the filter blows up on, is silent, and the channel starts again from
  // rest, its rate doubler too; the samples around it and the other channel play on. The input is looked at as well,
  // since the saturation of the drive or of a ladder would bend a sample that is not a number into a full-scale one,
  // and in the doubler's memory one would stay for the rest of the note.
  channel = {};
  return 0;
}

}  // namespace kvnode
