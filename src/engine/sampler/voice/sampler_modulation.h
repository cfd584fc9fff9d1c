#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/channel_expression.h"
#include "engine/sampler/sampler_chunk.h"
#include "engine/sampler/voice/one_pole_envelope.h"
#include "engine/sampler/voice/voice_start.h"
#include "engine/sampler/voice/zone_lfos.h"

namespace kvnode {

/// Where a voice stands for one chunk.
struct VoiceTargets {
  float leftGain = 0, rightGain = 0;
  float increment = 1;      ///< Frames a sample.
  float pitch = 60;         ///< The same as a note number, at which the sample is unshifted on its root key.
  float cutoffOctaves = 0;  ///< From the zone's or the sampler's cutoff.
};

/// A function of one float whose last result is kept: asked again for the same bits, it gives that result.
template <class Result>
class LastResult {
 public:
  template <class Function>
  const Result& Of(float argument, Function function) {
    const std::uint64_t key = std::uint64_t{1} << 32 | std::bit_cast<std::uint32_t>(argument);
    if (key != key_) {
      key_ = key;
      result_ = function(argument);
    }
    return result_;
  }

 private:
  std::uint64_t key_ = 0;  ///< None yet.
  Result result_{};
};

/// Sums all that moves a sample voice's level, pan, pitch and cutoff. Audio thread.
class SamplerModulation {
 public:
  explicit SamplerModulation(SamplerContext& context) : context_(context) {}

  /// Makes the choices that last for the whole note.
  void Start(const Zone& zone, const VoiceStart& start);
  void Release();
  /// The voice now plays `zone`, an edited copy of the zone it started with.
  void FollowZone(const Zone& zone) {
    lfos_.Follow(zone);
    resting_ = false;
  }
  /// Goes on at another sample rate; `ratio` is the old rate over the new one.
  void Rescale(float ratio);
  ChannelExpression::Values& Expression() { return expression_; }

  /// The note's place on the keyboard as the envelopes' key tracking sees it.
  float TrackedPitch() const { return trackedPitch_; }
  /// Frames a sample, before anything moves it.
  float StartIncrement() const { return IncrementFor(LayerCents()); }

  /// `age` is the samples for which the voice has been held; `driftCents` that of a unison voice.
  VoiceTargets Advance(const Zone& zone, const SamplerChunk& chunk, std::int64_t age, float driftCents, int frames);

 private:
  /// All that a chunk's targets are worked out from besides the note's own choices and the voice's moving state.
  /// The zone never changes in place (an edit publishes a new one, which the voice is told of), and the settings
  /// only where their revisions move. Compared bit for bit.
  struct Inputs {
    std::uint32_t mappedRevision, offsetsRevision, controllersRevision;
    float chunkGain, modWheel, bendPosition, bendCents;
    float aftertouch;
    int noteBendRange;
    ChannelExpression::Values expression;
    float driftCents;
  };

  static_assert(sizeof(Inputs) == 13 * 4, "compared as bytes, and so without padding");

  Inputs InputsOf(const SamplerChunk& chunk, float driftCents) const;
  VoiceTargets Work(const Zone& zone, const SamplerChunk& chunk, std::int64_t age, float driftCents, int frames);

  void StartPitch(const Zone& zone, const VoiceStart& start);
  void StartLevel(const Zone& zone, const VoiceStart& start);
  void StartCutoff(const Zone& zone);

  ZoneOffsets AdvanceEnvelopes(const Zone& zone, int frames);
  ZoneOffsets AdvanceVibrato(const SamplerChunk& chunk, std::int64_t age, int frames);
  float VibratoDepth(const SamplerChunk& chunk) const;
  ZoneOffsets PerformanceOffsets(const Zone& zone, const SamplerChunk& chunk) const;
  float AdvanceGlide(int frames);
  float SmoothCutoff(float octaves, int frames);
  void SetGains(const Zone& zone, const SamplerChunk& chunk, const ZoneOffsets& sum, VoiceTargets& targets);

  float LayerCents() const;
  float IncrementFor(float cents) const;
  /// The same, with the power kept while the pitch holds still.
  float ChunkIncrement(float cents);
  static float LimitedIncrement(float increment);
  bool IsPerNote() const { return context_.orchestra.mpeMode && IsMemberChannel(note_.channel); }
  float NotePressure() const { return IsPerNote() ? expression_.pressure : 0; }

  SamplerContext& context_;
  SamplerNote note_;
  ChannelExpression::Values expression_;

  int rootKey_ = 60;
  float noteCents_ = 0;  ///< Above the root key.
  float rateRatio_ = 1, trackedPitch_ = 60;
  float noteGain_ = 1, notePan_ = 0, noteCutoffOctaves_ = 0;

  OnePoleEnvelope filterEnvelope_, pitchEnvelope_;
  ZoneLfos lfos_;
  float vibratoPhase_ = 0;
  int glideLeft_ = 0;
  float cutoffOctaves_ = 0;
  bool cutoffSettled_ = false;  ///< The smoothing has arrived at the target of the last chunk, to the bit.
  bool started_ = false;
  // The level, pan and pitch seldom move within a note, and their functions cost more than the rest of a chunk's sums.
  LastResult<float> volumeGain_;
  LastResult<std::array<float, 2>> panGains_;
  LastResult<float> pitchRatio_;

  // The targets of the last chunk, and what they came from. While the voice's own state rests (its envelopes hold,
  // no LFO runs, no vibrato, the glide has arrived and the cutoff has settled), the same inputs give them again.
  Inputs inputs_{};
  VoiceTargets targets_;
  bool resting_ = false;
};

}  // namespace kvnode
