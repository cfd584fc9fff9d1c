#pragma once

#include <cstdint>
#include <span>

#include "engine/sampler/voice/ensemble_variation.h"
#include "engine/sampler/voice/sample_player.h"
#include "engine/sampler/voice/sampler_amp_envelope.h"
#include "engine/sampler/voice/sampler_filter.h"
#include "engine/sampler/voice/sampler_grains.h"
#include "engine/sampler/voice/sampler_modulation.h"
#include "engine/sampler/voice/voice_fades.h"
#include "engine/sampler/voice/zone_equalizer.h"

namespace kvnode {

/// Why a voice is released.
enum class ReleaseCause {
  KeyUp,   ///< A one-shot zone plays on.
  Forced,  ///< The sample has ended, or a polyphony limit is reached.
  Choked,  ///< By its "off_by" group, with the zone's off time.
};

/// One zone playing one note. Audio thread.
class SamplerVoice {
 public:
  /// What the note handling remembers of a voice; cleared when it starts.
  struct Marks {
    bool sustainHeld = false, sostenutoHeld = false;
    bool switched = false;  ///< Hold switching is done with it.
    bool choked = false;    ///< Cut short by a drum struck again; its fade is not begun anew.
  };

  SamplerVoice(SamplerContext& context, StreamRing& ring);

  /// Set-up thread, audio stopped.
  void Prepare(double sampleRate);
  /// The same, but a sounding voice plays on at its pitch, with its envelopes keeping their times. The context already
  /// has the new rate; `ratio` is the old rate over the new one.
  void ChangeRate(double sampleRate, float ratio);

  /// Silent at once, tail included.
  void Reset();
  void Seed(std::uint32_t seed) { grains_.Seed(seed); }
  /// The zone must have frames. What sounded until now fades out beside the new note.
  void Start(const VoiceStart& start, std::uint64_t serial);
  /// `speed` shortens the release.
  void Release(ReleaseCause cause, float speed = 1);
  /// Releases over exactly that time.
  void FadeOut(float ms);
  /// The zone set has changed, and the one before is still alive: finds the zone again, or stops. A streamed zone that
  /// is now in memory whole is read on from memory.
  void FollowZones();
  /// Lets go of its zone at once, and leaves a short tail.
  void Abandon();

  /// Adds at most `kMaxSubBlock` frames to `output`. `echo` is shared by the voices that render in turn.
  void Render(const SamplerChunk& chunk, OnePoleEcho& echo, StereoSpan output);

  bool IsSounding() const { return zone_ != nullptr; }
  /// Sounding and not yet released.
  bool IsPlaying() const { return IsSounding() && !released_; }
  bool HasTail() const { return tail_.IsActive(); }

  // Of a sounding voice.
  const Zone& PlayedZone() const { return *zone_; }
  const VoiceStart& Started() const { return start_; }
  int Key() const { return start_.note.key; }
  int Channel() const { return start_.note.channel; }
  std::uint64_t Serial() const { return serial_; }
  float Level() const { return envelope_.Level(); }
  bool IsInAttack() const { return envelope_.Stage() == EnvStage::Attack; }
  /// The samples for which it has sounded before its release.
  std::int64_t Age() const { return age_; }
  double Position() const { return player_.Position(); }
  ChannelExpression::Values& Expression() { return modulation_.Expression(); }

  /// Any thread.
  const GrainDisplay& Grains() const { return grains_.Display(); }

  Marks marks;

 private:
  void Stop();
  void CaptureTail();
  double StartOffset(const VoiceStart& start);
  int StartDelay();
  void MarkReleased();

  int RenderSource(StereoSpan audio);
  void RenderEnvelope(std::span<float> levels, int sampleEndedAt, OnePoleEcho& echo);
  /// Whether the filter, the equalizer or the width changes the sound.
  bool Shapes() const { return filter_.IsOn() || equalizer_.IsOn() || zone_->widthPercent != 100; }
  void Shape(std::span<const float> levels, StereoSpan audio);
  void Mix(const VoiceTargets& from, std::span<const float> gains, StereoSpan audio, StereoSpan output) const;

  SamplerContext& context_;
  const Zone* zone_ = nullptr;
  VoiceStart start_;
  std::uint64_t serial_ = 0;
  std::int64_t age_ = 0;
  int startDelay_ = 0;
  bool released_ = false, rendered_ = false;
  /// A note that was released before its first sample still plays this many.
  int untilRelease_ = -1;
  VoiceTargets targets_;

  SamplerModulation modulation_;
  SamplerAmpEnvelope envelope_;
  SamplePlayer player_;
  SamplerGrains grains_;
  EnsembleVariation ensemble_;
  SamplerFilter filter_;
  ZoneEqualizer equalizer_;
  LegatoFade legatoFade_;
  LevelDrop releaseDecay_;
  StolenTail tail_;
};

}  // namespace kvnode
