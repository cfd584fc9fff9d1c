/*
 * Runs one sampler voice from start to end and adds it to an output chunk by chunk. Render() gets
 * the chunk's targets from modulation_, then RenderSource() reads the sample and grains,
 * RenderEnvelope() fills the levels and triggers due releases, Shape() filters and Mix() adds the
 * result. Stop() ends the voice but keeps its tail, which Render() plays even when nothing else
 * sounds. Chunks must fit kMaxSubBlock, the size of the stack buffers. zone_ points into the
 * context's zone list, so the old list must still exist when FollowZones() runs.
 */
#include "engine/sampler/voice/sampler_voice.h"

#include <algorithm>

#include "dsp/float8.h"
#include "engine/core/sub_block.h"

namespace kvnode {
namespace {

constexpr float kStolenFadeMs = 12, kShortestNoteMs = 8;
constexpr int kShortestFadeSamples = 64;

struct VoiceBuffers {
  float left[kMaxSubBlock], right[kMaxSubBlock], levels[kMaxSubBlock];

  StereoSpan Audio(int frames) { return {left, right, frames}; }
  std::span<float> Levels(int frames) { return std::span(levels).first(frames); }
};

/// The same zone, whose sample has come from the disk into memory whole: a voice can read on from there.
bool CanTakeOver(const Zone& from, const Zone& to) {
  return to.id == from.id && from.IsStreamed() && !to.IsStreamed() && to.sample &&
         to.sample->FrameCount() == from.FrameCount() &&
         to.sample->IsStereo() == (from.streamSample->ChannelCount() > 1);
}

bool IgnoresNoteOff(const Zone& zone, const SamplerSettings& settings) {
  return settings.drumMode || zone.oneShot || zone.trigger == ZoneTrigger::Release;
}

}  // namespace

SamplerVoice::SamplerVoice(SamplerContext& context, StreamRing& ring)
    : context_(context),
      modulation_(context),
      envelope_(context),
      player_(context, ring),
      grains_(context),
      filter_(context) {}

void SamplerVoice::Prepare(double sampleRate) {
  envelope_.Prepare(sampleRate);
  grains_.Prepare(sampleRate);
  Reset();
}

void SamplerVoice::ChangeRate(double sampleRate, float ratio) {
  if (!IsSounding()) return Prepare(sampleRate);
  // The ratio is the old rate over the new one: from 44100 to 88200 Hz it is 0.5, and 441 samples
  // become 882.
  const auto rescaled = [ratio](auto samples) {
    return static_cast<decltype(samples)>(std::llround(static_cast<double>(samples) / ratio));
  };
  envelope_.ChangeRate(sampleRate, ratio);
  modulation_.Rescale(ratio);
  player_.ChangeRate(sampleRate);
  equalizer_.ChangeRate(*zone_, static_cast<float>(sampleRate));
  age_ = rescaled(age_);
  startDelay_ = rescaled(startDelay_);
  // A countdown under way must not round to 0, which would hold no samples and could leave age_ at
  // 0, where Release() only puts things off. The -1 for no countdown stays as it is.
  if (untilRelease_ > 0) untilRelease_ = std::max(rescaled(untilRelease_), 1);
  // The grains start again from the voice's place.
  const bool grains = grains_.InUse();
  grains_.Prepare(sampleRate);
  if (grains) grains_.Start(*zone_);
  if (grains && released_) grains_.Release();
  // The tail was rendered for the old rate and would play at the wrong speed.
  tail_.Reset();
}

void SamplerVoice::Reset() {
  Stop();
  tail_.Reset();
}

void SamplerVoice::Stop() {
  zone_ = nullptr;
  marks = {};
  player_.Stop();
  grains_.Stop();
}

void SamplerVoice::Start(const VoiceStart& start, std::uint64_t serial) {
  // This renders the tail of the old voice, so it must come before anything of the new note
  // overwrites that voice's state.
  Abandon();
  const Zone& zone = context_.Zones().zones[start.zoneIndex];
  zone_ = &zone;
  start_ = start;
  serial_ = serial;
  age_ = 0;
  released_ = rendered_ = false;
  untilRelease_ = -1;

  // Each random amount of the zone and each humanising takes a draw of its own from the layer's generator, in the
  // order of the parts that start below; no sound depends on that order.
  modulation_.Start(zone, start);
  ensemble_.Start(start.unisonIndex, context_.sampleRate);
  // modulation_ must have started by now: StartOffset() asks it for the increment, and the
  // envelope below takes its tracked pitch.
  player_.Start(zone, StartOffset(start), ensemble_.RightDelay());
  grains_.Start(zone);
  envelope_.Start(zone, start.note, modulation_.TrackedPitch());
  startDelay_ = StartDelay();
  filter_.Start();
  equalizer_.Start(zone, context_.sampleRate);
  legatoFade_.Start(start.note.legato);
  releaseDecay_.Reset();
}

double SamplerVoice::StartOffset(const VoiceStart& start) {
  double frames = start.offsetFrames;
  if (zone_->offsetRandomFrames >= 1) frames += context_.random.NextIndex(zone_->offsetRandomFrames);
  // Host time becomes frames of the sample: an increment of 2, a draw of 0.5, 10 ms and 48000 Hz
  // give 2 * 0.5 * 10 * 0.001 * 48000 = 480 frames.
  if (const float ms = context_.orchestra.startHumanizeMs * TraitsOf(start.note.articulation).humanize; ms > 0)
    frames += modulation_.StartIncrement() * context_.random.NextUnit() * ms * 0.001f * context_.sampleRate;
  return frames;
}

int SamplerVoice::StartDelay() {
  const float humanizeMs = context_.orchestra.timingHumanizeMs;
  const int delay = context_.Samples(static_cast<float>(zone_->delayMs));
  return humanizeMs > 0.01f ? delay + context_.Samples(humanizeMs * context_.random.NextUnit()) : delay;
}

void SamplerVoice::Release(ReleaseCause cause, float speed) {
  if (!IsPlaying() || (cause == ReleaseCause::KeyUp && zone_->oneShot)) return;
  // No sample has been held yet, as during the start delay. The release is put off, so that a very
  // short note is still heard for about 8 ms, counted from its first rendered sample. Another call
  // leaves the count alone.
  if (age_ == 0) {
    if (untilRelease_ < 0) untilRelease_ = std::max(context_.Samples(kShortestNoteMs), kShortestFadeSamples);
    return;
  }
  if (Level() <= OnePoleEnvelope::kSilentLevel) return Stop();

  grains_.Release();
  envelope_.Release(envelope_.ReleaseMs(*zone_, start_.note, cause == ReleaseCause::Choked), speed);
  // The longer the note was held, the quieter its release: 6 dB a second after 2 seconds is -12
  // dB, a gain of about 0.25.
  if (zone_->releaseDecayDbPerSecond > 0) {
    const float seconds = static_cast<float>(age_) / context_.sampleRate;
    releaseDecay_.DropTo(DbToGain(-zone_->releaseDecayDbPerSecond * seconds), context_.sampleRate);
  }
  MarkReleased();
}

void SamplerVoice::FadeOut(float ms) {
  if (!IsSounding()) return;
  if (age_ == 0) return Stop();
  envelope_.FadeOut(ms);
  MarkReleased();
}

void SamplerVoice::MarkReleased() {
  released_ = true;
  // Drops a countdown still pending, so that it cannot release the voice again.
  untilRelease_ = -1;
  modulation_.Release();
}

void SamplerVoice::FollowZones() {
  if (!IsSounding()) return;
  const std::vector<Zone>& zones = context_.Zones().zones;
  const auto isMine = [this](const Zone& zone) {
    return zone.id == zone_->id && zone.sample == zone_->sample && zone.streamSample == zone_->streamSample;
  };
  // The old index is tried first, and the list is searched only if the zone is no longer there.
  // The samples must match as well as the id, since the voice is in the middle of reading them.
  if (start_.zoneIndex >= std::ssize(zones) || !isMine(zones[start_.zoneIndex]))
    start_.zoneIndex = static_cast<int>(std::ranges::find_if(zones, isMine) - zones.begin());
  if (start_.zoneIndex < std::ssize(zones)) {
    zone_ = &zones[start_.zoneIndex];
    modulation_.FollowZone(*zone_);
    player_.FollowZone();
    return;
  }
  const auto takesOver = [this](const Zone& zone) { return CanTakeOver(*zone_, zone); };
  start_.zoneIndex = static_cast<int>(std::ranges::find_if(zones, takesOver) - zones.begin());
  // With no zone to go on with, the voice fades out in the tail, which is still rendered from the
  // old zone.
  if (start_.zoneIndex == std::ssize(zones)) return Abandon();
  zone_ = &zones[start_.zoneIndex];
  modulation_.FollowZone(*zone_);
  player_.TakeOver(*zone_);
}

void SamplerVoice::Abandon() {
  if (IsSounding()) CaptureTail();
  Stop();
}

// Every kind of voice, grains and streams as well, is rendered ahead into the tail with its filters and level, and
// fades straight down in about 12 ms: the new note can take the slot, its stream ring included, at once, and a stolen
// voice never clicks.
void SamplerVoice::CaptureTail() {
  // Before its first rendered chunk the voice has not been heard, and targets_ may still be those
  // of an earlier note.
  if (!rendered_ || Level() <= OnePoleEnvelope::kSilentLevel) return;
  const int length = std::clamp(context_.Samples(kStolenFadeMs), kShortestFadeSamples, StolenTail::kMaxFrames);
  const StereoSpan tail = tail_.Extend(length);
  VoiceBuffers buffers;
  for (int start = 0; start < length; start += kMaxSubBlock) {
    const int frames = std::min(kMaxSubBlock, length - start);
    const std::span<float> levels = buffers.Levels(frames);
    std::ranges::fill(levels, Level());
    RenderSource(buffers.Audio(frames));
    Shape(levels, buffers.Audio(frames));
    // The fade comes after Shape(), whose filter can sweep its cutoff with the levels and must see
    // the envelope's own. It falls from 1 on the first sample to 1 / length on the last.
    for (int i = 0; i < frames; ++i) levels[i] *= 1 - static_cast<float>(start + i) / static_cast<float>(length);
    legatoFade_.Apply(levels);
    releaseDecay_.Apply(levels);
    Mix(targets_, levels, buffers.Audio(frames), tail.Slice(start, frames));
  }
}

void SamplerVoice::Render(const SamplerChunk& chunk, OnePoleEcho& echo, StereoSpan output) {
  tail_.AddTo(output);
  if (!IsSounding()) return;
  // With 20 samples of the start delay left and 64 frames to fill, the voice renders only the last
  // 44.
  const int waiting = std::min(startDelay_, output.frames);
  startDelay_ -= waiting;
  const int frames = output.frames - waiting;
  if (frames == 0) return;

  const VoiceTargets before = targets_;
  targets_ = modulation_.Advance(*zone_, chunk, age_, ensemble_.AdvanceDrift(frames), frames);
  filter_.Advance(*zone_, chunk, targets_.cutoffOctaves, frames);
  envelope_.Retime();

  VoiceBuffers buffers;
  const StereoSpan audio = buffers.Audio(frames);
  const std::span<float> levels = buffers.Levels(frames);
  RenderEnvelope(levels, RenderSource(audio), echo);
  // A release in there can stop the voice, which clears the zone that Shape() reads.
  if (!IsSounding()) return;
  if (Shapes()) Shape(levels, audio);
  legatoFade_.Apply(levels);
  releaseDecay_.Apply(levels);
  // The first chunk of a note has no gains of its own to ramp from, so it starts right at its
  // targets.
  Mix(rendered_ ? before : targets_, levels, audio, output.Slice(waiting, frames));
  rendered_ = true;
  if (envelope_.Stage() == EnvStage::Idle) Stop();
}

// Returns the index at which the voice has nothing more to play, or -1.
int SamplerVoice::RenderSource(StereoSpan audio) {
  // Grains go on when the sample has ended, unless no note-off will come to end them.
  const bool endsWithSample = !grains_.InUse() || IgnoresNoteOff(*zone_, context_.settings);
  int endedAt = 0;
  // AdvanceMix() stands first so that the grains' share moves on in each chunk, whatever
  // endsWithSample says. If the player is skipped, endedAt stays 0 and the whole buffer, not yet
  // written to, is cleared before the grains go in.
  if (grains_.AdvanceMix(audio.frames) || endsWithSample) endedAt = player_.Render(*zone_, targets_.increment, audio);
  if (grains_.InUse() && endedAt >= 0) audio.Slice(endedAt, audio.frames - endedAt).Clear();
  ensemble_.Process(audio);
  grains_.MixInto(*zone_, targets_.pitch, audio);
  return endsWithSample ? endedAt : -1;
}

void SamplerVoice::RenderEnvelope(std::span<float> levels, int sampleEndedAt, OnePoleEcho& echo) {
  const int frames = static_cast<int>(levels.size());
  int held = frames;
  if (untilRelease_ >= 0) held = std::min(held, untilRelease_);
  // The end itself is included: with an end at 20 of 64 frames, 21 are held and the other 43 are
  // rendered after the release. An end at 0 still holds one sample, so age_ has left 0 and
  // Release() acts at once.
  if (sampleEndedAt >= 0) held = std::min(held, sampleEndedAt + 1);
  envelope_.Render(levels.first(held), echo);
  if (!released_) age_ += held;
  if (untilRelease_ >= 0) untilRelease_ -= held;

  const bool over = sampleEndedAt >= 0 || untilRelease_ == 0;
  if (over && Level() > OnePoleEnvelope::kSilentLevel) {
    Release(ReleaseCause::Forced);
  } else if (over && !released_) {
    FadeOut(0);
  }
  if (held < frames) envelope_.Render(levels.subspan(held), echo);
}

void SamplerVoice::Shape(std::span<const float> levels, StereoSpan audio) {
  filter_.Process(levels, audio);
  equalizer_.Process(audio);
  if (zone_->widthPercent != 100) audio.SetWidth(FiniteOrZero(zone_->widthPercent) / 100);
}

void SamplerVoice::Mix(const VoiceTargets& from, std::span<const float> gains, StereoSpan audio,
                       StereoSpan output) const {
  // The steps count from 1, so the last sample lands on the target, from which the next chunk
  // ramps: 0.2 to 0.6 over 4 frames gives 0.3, 0.4, 0.5 and 0.6.
  const float leftStep = (targets_.leftGain - from.leftGain) / static_cast<float>(audio.frames);
  const float rightStep = (targets_.rightGain - from.rightGain) / static_cast<float>(audio.frames);
  int i = 0;
  for (; i + kLanes <= audio.frames; i += kLanes) {
    const Float8 steps = Float8::LaneIndex() + static_cast<float>(i + 1), gain = Float8::Load(&gains[i]);
    (Float8::Load(output.left + i) + Float8::Load(audio.left + i) * gain * (from.leftGain + leftStep * steps))
        .Store(output.left + i);
    (Float8::Load(output.right + i) + Float8::Load(audio.right + i) * gain * (from.rightGain + rightStep * steps))
        .Store(output.right + i);
  }
  // Takes the frames that do not fill a whole set of lanes, with the same ramp: of 20 frames, the
  // last 4.
  for (; i < audio.frames; ++i) {
    const auto steps = static_cast<float>(i + 1);
    output.left[i] += audio.left[i] * gains[i] * (from.leftGain + leftStep * steps);
    output.right[i] += audio.right[i] * gains[i] * (from.rightGain + rightStep * steps);
  }
}

}  // namespace kvnode
