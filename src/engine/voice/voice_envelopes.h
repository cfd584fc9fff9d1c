#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "engine/core/settings/envelope_settings.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/voice_envelope.h"
#include "engine/voice/voice_routes.h"

namespace kvnode {

/// The envelope, 0 to 5, that shapes a source.
int AmpEnvelopeOfRow(const TestParams& params, int row);

/// The six envelopes and the three filter envelopes of a group's lanes. The thread that renders the group calls
/// everything but `Prepare`.
class VoiceEnvelopes {
 public:
  /// The lane whose legato envelopes a new note continues, in this or another group.
  struct Predecessor {
    const VoiceEnvelopes* envelopes = nullptr;
    int lane = 0;
  };

  VoiceEnvelopes() = default;
  /// Its envelopes know one another where they are.
  VoiceEnvelopes(const VoiceEnvelopes&) = delete;
  VoiceEnvelopes& operator=(const VoiceEnvelopes&) = delete;

  void Prepare(double sampleRate);
  void Reset();

  void UpdateParams(const GroupContext& context, const VoiceRoutes& routes);
  /// The modulated times and key tracking of the envelopes in use.
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  /// Retriggers each envelope whose trigger input has risen since the last chunk. `mod` is the one whose routes the
  /// last `UpdateParams` saw.
  void FollowTriggerInputs(const LaneModSums& mod, int lane, bool keyHeld) {
    // A trigger input without routes holds exactly 0, so it neither rises nor is high.
    if (anyTriggerHigh_ || triggersRouted_) FollowRoutedTriggerInputs(mod, lane, keyHeld);
  }

  /// A hard start is from silence; a soft one goes on from the present levels.
  /// `echoes` holds the last start of each envelope, then of each filter envelope.
  void StartNote(const GroupContext& context, int lane, const NoteStartInfo& start, bool hard, Predecessor previous,
                 std::span<EnvLanes8::StartEcho, kNumEnvelopes + kVoiceFilters> echoes);
  /// Restarts the envelopes that are not set to legato, softly.
  void LegatoRefreshLane(const TestParams& params, int lane);
  void ReleaseLane(int lane);
  void FadeLane(int lane, float seconds);
  void StopLane(int lane);

  /// Writes the filter envelopes into the chunk.
  void Render(VoiceChunk& chunk);

  const VoiceEnvelope& operator[](int envelope) const { return envelopes_[envelope]; }
  /// Each envelope's `SignalBytes`.
  using SignalGaps = std::array<std::span<const std::byte>, kNumEnvelopes>;
  SignalGaps SignalBytes() const {
    SignalGaps gaps;
    std::ranges::transform(envelopes_, gaps.begin(), &VoiceEnvelope::SignalBytes);
    return gaps;
  }
  float FilterLevel(int filter, int lane) const { return filterEnvelopes_[filter].Level(lane); }
  /// Each envelope's `DrawnBytes`.
  using DrawnGaps = std::array<std::span<const std::byte>, kNumEnvelopes>;
  DrawnGaps DrawnBytes() const {
    DrawnGaps gaps;
    std::ranges::transform(envelopes_, gaps.begin(), &VoiceEnvelope::DrawnBytes);
    return gaps;
  }
  /// All that a chunk moves of the envelopes when it leaves everything else of the group as it found it: each
  /// envelope's drawn form, as `Render` would move it.
  void AdvanceDrawnForms(int frames) {
    envelopes_[0].AdvanceDrawnForm(frames, {});
    for (int e = 1; e < kNumEnvelopes; ++e) envelopes_[e].AdvanceDrawnForm(frames, twins_[e]);
  }
  /// A hint that the last render left every envelope's levels where they were (see `VoiceEnvelope::LooksSettled`).
  bool LookSettled() const;
  /// Whether the first envelope, or one that shapes a source, still runs.
  bool KeepsLaneOpen(int lane) const;

 private:
  void UpdateUse(const GroupContext& context, const VoiceRoutes& routes);
  void FollowRoutedTriggerInputs(const LaneModSums& mod, int lane, bool keyHeld);
  void SetShape(const GroupContext& context, int envelope, int lane);
  AdsrShape ShapeOf(const GroupContext& context, int envelope, int lane) const;
  bool ContinueLegato(int envelope, int lane, Predecessor previous);
  void RenderEnvelopes(int frames, bool shareRuns);

  std::array<VoiceEnvelope, kNumEnvelopes> envelopes_;
  std::array<float, kNumEnvelopes> syncFactor_{};
  std::array<SourceUse, kNumEnvelopes> use_{};
  unsigned inUse_ = 0;           ///< A bit for each envelope whose `use_` is not `SourceUse::None`.
  bool triggersRouted_ = false;  ///< Some envelope's trigger input has routes.
  std::array<bool, kNumEnvelopes> shapesSource_{};
  std::array<bool, kNumEnvelopes> lanesAlike_{};  ///< No route moves the envelope's shape.
  std::array<LaneSet, kNumEnvelopes> triggerIsHigh_;
  /// What the envelopes were last told by `ShareAlikeLanes`.
  bool sharingAlikeLanes_ = false;
  bool anyTriggerHigh_ = false;  ///< Whether any lane of `triggerIsHigh_` was added since the last reset.
  /// The lanes whose drawn form, kept beside the stage form, is that of the first envelope, bit for bit.
  std::array<LaneSet, kNumEnvelopes> twins_;

  std::array<EnvLanes8, kVoiceFilters> filterEnvelopes_;
  std::array<bool, kVoiceFilters> filterEachSample_{};
};

}  // namespace kvnode
