#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/voice/group_rest.h"
#include "engine/voice/lane_performance.h"
#include "engine/voice/noise/noise_generator.h"
#include "engine/voice/oscillator/oscillator_bank.h"
#include "engine/voice/voice.h"
#include "engine/voice/voice_amplifier.h"
#include "engine/voice/voice_envelopes.h"
#include "engine/voice/voice_filters.h"
#include "engine/voice/voice_lfos.h"
#include "engine/voice/voice_matrix.h"
#include "engine/voice/voice_shared.h"

namespace kvnode {

/// A note as it arrives at a lane.
struct NoteRequest {
  int note = -1;
  float velocity = 0;
  VoiceRole role = VoiceRole::Normal;
  bool preview = false;
  bool voiceWasIdle = true;
};

/// What a group may owe: the shares of its notes' starts and the chunks after them that it leaves to be caught up
/// later, while it sounds nothing (see `VoiceLoop`).
class GroupDebts {
 public:
  /// Whether the group takes the start of the note of the voice in `lane` as owed, instead of starting it now.
  virtual bool OweStart(int group, int lane, const NoteRequest& request, float slide) = 0;
  /// Renders all that the group owes, in order, from the inputs that it would have had.
  virtual void CatchUpOwed(int group) = 0;
  /// The same for every group that owes anything.
  virtual void CatchUpAll() = 0;

 protected:
  ~GroupDebts() = default;
};

/// Eight voices, rendered at once as the lanes of a vector. For each chunk the modulators run first, then the sources,
/// the filters and the amplifier, each over the whole chunk. Large: keep it off the stack.
/// The group holds its smoothed parameters itself, not in one of its voices: they take their targets at once when a
/// note starts in a silent group, and glide on unbroken whichever of its voices sound after that.
class VoiceGroup {
 public:
  VoiceGroup(VoiceShared& shared, int index) : shared_(shared), index_(index), params_(&shared.params) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  /// Returns the running state (generators, phases, pending fades) to its start, and keeps the settings.
  void ResetForKillAll();
  /// Given again each block, mostly as it was.
  void SetOversampling(int factor) {
    if (factor == oversampling_) return;
    CatchUp();
    ChangeOversampling(factor);
  }
  /// Given again each block, mostly as it was.
  void SetModSmoothing(float coefficient) {
    if (coefficient == smoothing_) return;
    CatchUp();
    smoothing_ = coefficient;
    rest_.Break();
    startedModulators_.reset();
    matrix_.SetSmoothing(coefficient);
  }
  void SyncLfo(int lfo, double phase, int cycle, double cyclesPerSample) {
    CatchUp();
    rest_.Break();
    startedModulators_.reset();
    lfos_.SyncLfo(lfo, active_, phase, cycle, cyclesPerSample);
  }

  /// A note starts in two steps, since its pitch depends on its modulation: the modulators, then the sources.
  NoteStartInfo StartModulators(int lane, const NoteRequest& request);
  void StartSources(int lane, const LaneNote& note, const NoteStartInfo& start);
  /// A legato change of note.
  void RetuneLane(int lane, int note, float velocity);
  void ReleaseLane(int lane, float releaseVelocity);
  void FadeLane(int lane, float seconds);
  void StopLane(int lane);
  LanePerformance& Performance() {
    Break();
    return performance_;
  }
  /// For a lane's update within the chunk, which the chunk's own comparison sees.
  LanePerformance& ChunkPerformance() { return performance_; }

  /// Before each chunk: `PassesChunk`, and unless it passes the chunk by, `UpdateParams`, then `UpdateLane` for every
  /// lane that sounds with the group's `Context`, `Render` and `EndChunk`. `voices` are the group's voices, whose
  /// state the chunk also moves on. A chunk passed by moves the envelopes' drawn forms alone, as a render would.
  /// `sharedInputs` is the serial that the loop's `SharedGroupInputs` gave the chunk's inputs, or 0.
  bool PassesChunk(int frames, std::span<const std::byte> voices, std::uint64_t sharedInputs = 0);
  /// Whether the last chunk found the group at rest or looking near it, so that the next will want its inputs.
  bool LookedNearRest() const { return lookedNearRest_; }
  /// What a group reads in a chunk from outside while it has no routes (see `GroupInputs`).
  static GroupInputs InputsOf(const TestParams& params, int frames);
  void EndChunk(std::span<const std::byte> voices) {
    if (rest_.Keeping()) CompareChunk(voices);
  }
  /// Anything but a chunk that reaches the group or its voices: what the group owes is caught up first.
  void Break() {
    CatchUp();
    rest_.Break();
  }
  /// Before anything reads the group's state from outside.
  void CatchUp() {
    if (owes_) debts_->CatchUpOwed(index_);
  }

  /// For the loop that lets groups owe (see `GroupDebts`), which must outlive the group.
  void SetDebts(GroupDebts& debts) { debts_ = &debts; }
  /// Whether the group owes anything; set by the loop alone, which clears it before it catches up.
  bool Owes() const { return owes_; }
  void SetOwes(bool owes) { owes_ = owes; }
  /// Whether a note that starts now may be owed: no lane of the group sounds in time.
  bool MayOweStart() const { return debts_ != nullptr && !active_.Any(); }
  /// Asks the loop to take the start as owed; false when it is to start now.
  bool OweStart(int lane, const NoteRequest& request, float slide) {
    return debts_ != nullptr && debts_->OweStart(index_, lane, request, slide);
  }
  /// What the start of an ordinary note in `lane` leaves in the shared note history, which the notes after it read
  /// at once: for a start that is owed, whose own share then runs from the history as it stood before.
  void LeaveStartHistory(int lane, const NoteRequest& request);
  /// See `GroupRest::SetTurn`.
  void SetRestTurn(bool mine, std::uint64_t serial) { rest_.SetTurn(mine, serial); }
  /// Fills with garbage what every chunk writes before it reads it, and what nothing but a note's start reads between
  /// chunks, without ending a rest: for tests, which then wake the group by its settings and compare.
  void SpoilScratch();
  /// See `GroupRest::Allow`; off, the oscillators' shared and lane controls are also stepped every chunk.
  void LetRest(bool rest) {
    rest_.Allow(rest);
    oscillators_.LetSharedControlsRest(rest);
  }
  std::uint64_t PassedChunks() const { return rest_.PassedChunks(); }
  /// Off, what stands still is worked out anew every chunk all the same (see `LetRest`).
  bool MayRest() const { return rest_.Allowed(); }

  void UpdateParams(int frames);
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  /// The state of the group for the chunk being prepared.
  GroupContext Context() const;
  /// The length of the chunk being prepared.
  int Frames() const { return frames_; }
  /// What the group plays from: the engine's parameters, or a copy of them that a helper renders the chunk from, so
  /// that the audio thread may change them meanwhile. Must outlive the render.
  const TestParams& Params() const { return *params_; }
  void SetRenderParams(const TestParams& params) { params_ = &params; }

  // Audio thread or a helper thread; touches only this group.
  void Render();

  // Audio thread, after a render.
  const GroupMix& Mix() const { return mix_; }
  LaneSet ActiveLanes() const { return active_; }
  /// False once the envelopes that shape the lane's sources have ended and its gain has died away.
  bool IsLaneAudible(int lane) const { return envelopes_.KeepsLaneOpen(lane) || amplifier_.OpenLanes().Has(lane); }
  const VoiceEnvelope& Envelope(int envelope) const { return envelopes_[envelope]; }
  float LaneLevel(int lane) const { return envelopes_[0].Level(lane); }
  const LaneModSums& ModSums() const { return matrix_.Sums(); }
  FilterDisplay FilterDisplayOf(int filter, int lane) const { return filters_.Display(filter, lane); }

  // Any thread.
  const OscillatorBank& Oscillators() const { return oscillators_; }

 private:
  void ChangeOversampling(int factor);
  void WakeUp();
  void UpdateBend(float smoothing);
  void UpdateModulatorParams();
  /// `UpdateModulatorParams` for a note's start, unless an earlier start took them from the same inputs with nothing
  /// else reaching the group in between.
  void TakeModulatorParamsForStart();
  void UpdateSourceParams(const GroupContext& context);
  void StartPerformance(int lane, const NoteRequest& request, const NoteStartInfo& start);
  void StartEnvelopes(int lane, const NoteRequest& request, const NoteStartInfo& start);
  void EvaluateNoteStartRoutes(int lane, const NoteStartInfo& start);
  void RenderModulators();
  void RenderSources();
  bool IsAnyLaneAudible() const;
  void CompareChunk(std::span<const std::byte> voices);
  /// What a chunk may move and the comparison has to see: of every member from `active_` on, the oscillators' parts
  /// and the voices, all but what such a chunk writes only before it reads it, or not at all.
  GroupRest::Regions StateRegions(std::span<const std::byte> voices) const;
  /// No routes, every oscillator dormant playing no sample or silent, every envelope in its stage form with steady
  /// levels.
  bool LooksNearRest() const;

  /// What `UpdateModulatorParams` reads from outside the group. From the same inputs it comes to the same result again,
  /// and a note's start changes nothing that it reads or writes but for its own lane, which joins the active ones.
  struct ModulatorInputs {
    const TestParams* params = nullptr;
    std::uint32_t mappedRevision = 0, offsetsRevision = 0, routesRevision = 0;
    std::uint32_t tempoBits = 0, beatsPerBarBits = 0;
    std::array<const MultiPointEnvData*, kNumEnvelopes> envShapes{};
    std::array<int, kNumEnvelopes> envShapeVersions{};
    bool operator==(const ModulatorInputs&) const = default;
  };
  ModulatorInputs ModulatorInputsNow() const;

  VoiceShared& shared_;
  const int index_;
  const TestParams* params_;
  GroupDebts* debts_ = nullptr;
  bool owes_ = false;
  float smoothing_ = -1;
  int oversampling_ = 0;
  // Before the state that a chunk may move, which starts at `active_`.
  GroupRest rest_;
  bool lookedNearRest_ = false;
  /// The oscillators that were dormant playing no sample and those that were silent as the last comparison began,
  /// which a rest that it found keeps: they set what is compared, and which stacks a chunk passed by moves.
  unsigned keptDormant_ = 0, keptSilent_ = 0;

  LaneSet active_, held_;
  int frames_ = kMaxVoiceChunk;
  float bendSemitones_ = 0, bendRatio_ = 1;

  LanePerformance performance_;
  VoiceEnvelopes envelopes_;
  VoiceLfos lfos_;
  VoiceMatrix matrix_;
  OscillatorBank oscillators_;
  NoiseGenerator noise_;
  VoiceFilters filters_;
  VoiceAmplifier amplifier_;

  // Written by each chunk before they are read, and left out of the state that it compares: keep them together.
  VoiceChunk chunk_;
  SourceRuns sources_;
  GroupMix mix_;
  /// The last render reached the sources, the filters and the mix.
  bool renderedSources_ = false;
  /// Set by a note's start that took the modulators' parameters; anything else that reaches the group clears it.
  std::optional<ModulatorInputs> startedModulators_;
};

}  // namespace kvnode
