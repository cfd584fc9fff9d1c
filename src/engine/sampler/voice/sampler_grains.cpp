/*
 * Renders the zone of a sampler voice as grains and crossfades them with the plain sample that the
 * voice has already rendered. Start() puts the grains in use only when its checks pass; otherwise
 * the mixing calls leave the audio alone. Before each chunk AdvanceShare() moves the plain
 * sample's share, which Blend() then turns into two gains.
 */
#include "engine/sampler/voice/sampler_grains.h"

#include "engine/core/sub_block.h"

namespace kvnode {
namespace {

constexpr float kMixSmoothingSeconds = 0.0104f;
constexpr float kInaudibleShare = 1e-4f;

// Lends the grains the block's own memory without a copy, so the sample must outlive their use of
// it.
TableSampleSource SourceOf(const Zone& zone, int rootKey) {
  TableSampleSource source{.levels = {}, .sampleRate = zone.sampleRate, .rootNote = rootKey};
  const SampleBlock& block = *zone.sample;
  for (int level = 0; level < block.LevelCount(); ++level) {
    source.levels.Add({.left = block.Left(level).data(),
                       .right = block.IsStereo() ? block.Right(level).data() : nullptr,
                       .frames = static_cast<int>(block.Left(level).size()),
                       .shift = level});
  }
  return source;
}

}  // namespace

void SamplerGrains::Start(const Zone& zone) {
  Stop();
  if (context_.settings.grains.sourceOsc < 1 || zone.IsStreamed()) return;
  source_ = SourceOf(zone, context_.RootOf(zone));
  if (!source_.IsPlayable()) return;
  inUse_ = true;
  plainShare_ = context_.settings.grains.grain.wtDryMix;
  engine_.SetSources({&source_, 1});
  engine_.NoteOn();
}

void SamplerGrains::Stop() {
  if (inUse_) engine_.Reset();
  inUse_ = false;
}

bool SamplerGrains::AdvanceShare(int frames) {
  const float target = context_.settings.grains.grain.wtDryMix;
  plainShare_ = Approach(plainShare_, target, context_.ChunkCoefficient(kMixSmoothingSeconds, frames), kInaudibleShare);
  // The target counts as well as the share, so a sample that is about to fade in is rendered
  // already.
  return plainShare_ > kInaudibleShare || target > kInaudibleShare;
}

void SamplerGrains::Blend(const Zone& zone, float pitch, StereoSpan audio) {
  const SamplerSettings& sampler = context_.settings;
  const FrameRange range = PlayRange(zone, sampler.sampleStart, sampler.sampleEnd);
  GrainSettings settings = GrainSettings::Of(sampler.grains.grain);
  settings.follow = sampler.grains.follow;
  settings.note = pitch;
  settings.regionStart = static_cast<float>(range.start / source_.FrameCount());
  settings.regionEnd = static_cast<float>(range.end / source_.FrameCount());
  engine_.SetSettings(settings);

  float left[kMaxSubBlock], right[kMaxSubBlock];
  const StereoSpan grains{left, right, audio.frames};
  engine_.Render(grains);
  // Equal power: at a share of 0.5 both gains are about 0.71, whose squares add up to 1; at 0 only
  // the grains are left.
  const float angle = Clamp01(plainShare_) * kPi / 2;
  grains.Scale(std::cos(angle));
  audio.Scale(std::sin(angle));
  audio.Add(grains);
}

}  // namespace kvnode
