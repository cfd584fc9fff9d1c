#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "engine/voice/lane_crossfade.h"
#include "engine/voice/lane_inputs.h"

namespace kvnode {

class VoiceEnvelopes;
struct StereoModSignal;

/// The gain of one source row: the envelope chosen for it, eased in at a note's start and crossfaded when the choice
/// changes.
class SourceGain {
 public:
  void Prepare(double sampleRate);
  void Reset();

  void ChooseEnvelope(int envelope, bool fade);
  /// Leads the lane from the gain it has now, or from silence, into its new envelope.
  void StartRamp(int lane, bool fromSilence);
  void StopLane(int lane);

  void Render(const VoiceEnvelopes& envelopes, int frames);
  /// Whether some lane is still being led into its envelope, which makes a render cost more than a copy.
  bool Ramps() const { return Any(rampProgress_ < 1.0f); }
  /// Whether a `Render` of this one now would give what a `Render` of `other` now gives, bit for bit, when this one
  /// ramps.
  bool RampsAs(const SourceGain& other) const;
  /// What `Render` gives when `RampsAs(other)` held before `other` rendered the same chunk.
  void RenderAs(const SourceGain& other, int frames);
  const LaneSignal& Signal() const { return signal_; }
  /// `Signal`, which `Render` writes first, and which nothing in a chunk reads before it.
  std::span<const std::byte> SignalBytes() const { return std::as_bytes(std::span(&signal_, 1)); }
  Float8 Last() const { return last_; }

 private:
  void ApplyRamp(int frames);

  int envelope_ = 0;
  LaneCrossfade choiceFade_;
  float rampStep_ = 1;
  Float8 rampProgress_ = 1.0f, rampFrom_{};
  Float8 last_{};
  LaneSignal signal_;
};

/// The mix of a group's lanes over one chunk: left and right of each source row.
struct GroupMix {
  std::array<std::array<float, kMaxVoiceChunk>, 2 * kVoiceSourceRows> channels{};
  unsigned audibleRows = 0;  ///< The other rows' channels are stale.
};

/// The end of the voices: applies envelopes, volume modulation and stereo width to each source and adds the lanes up.
/// The thread that renders the group calls everything but `Prepare`.
class VoiceAmplifier {
 public:
  void Prepare(double sampleRate);
  void Reset();

  void UpdateParams(const GroupContext& context);
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start);
  void StopLane(int lane);

  /// Works out the gains of a chunk whose modulators have run.
  void RenderGains(const VoiceEnvelopes& envelopes, const StereoModSignal& volume, int frames);
  /// The lanes in which some source still had an audible gain at the end of that chunk.
  LaneSet OpenLanes() const;
  void Mix(const SourceRuns& sources, const VoiceChunk& chunk, GroupMix& out);
  /// The sources' gains, the level's course and the channels' gains, which `RenderGains` writes first in every chunk
  /// that renders, and which nothing but `RenderGains` and `Mix` read, after it.
  using SignalGaps = std::array<std::span<const std::byte>, kVoiceSourceRows + 1>;
  SignalGaps GainSignalBytes() const {
    SignalGaps gaps;
    std::ranges::transform(sourceGains_, gaps.begin(), &SourceGain::SignalBytes);
    gaps.back() = {reinterpret_cast<const std::byte*>(&levelSignal_),
                   reinterpret_cast<const std::byte*>(&channelGains_ + 1)};
    return gaps;
  }

 private:
  void RenderRampingGains(const VoiceEnvelopes& envelopes, int frames);
  void RenderChannelGain(const LaneSignal& volume, int frames, LaneSignal& out) const;
  void ApplyWidth(int frames, GroupMix& mix);

  std::array<SourceGain, kVoiceSourceRows> sourceGains_;
  bool ramping_ = false;  ///< Some row may still be leading a lane into its envelope.
  float smoothing_ = 1;

  /// Where the volume knob stands on the travel that modulation is added to.
  float volumeTravel_ = 0;
  bool volumeIsRouted_ = false;
  Float8 levelTarget_{}, level_{};
  // These two lie together: see `GainSignalBytes`.
  LaneSignal levelSignal_;
  std::array<LaneSignal, 2> channelGains_;

  float widthTarget_ = 1, width_ = 1;
};

}  // namespace kvnode
