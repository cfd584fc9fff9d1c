#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/voice/oscillator/fixed_phase.h"
#include "engine/voice/oscillator/lane_settings.h"
#include "engine/voice/oscillator/table_binding.h"

namespace kvnode {

/// What a reader needs to render one unison copy through one chunk.
struct CopyPlan {
  FixedPhase phase = 0, rightPhase = 0;  ///< At the first frame.
  FixedPhase step = 0, rightStep = 0;
  /// Where hard sync puts the right phase in true stereo.
  FixedPhase rightRestart = 0;
  ChunkRamp<float> leftGain, rightGain;
  float warpDepth = 1;
  FrameMix mix;
};

/// The same for all copies of a stack.
struct StackPlan {
  int count = 0;
  /// The right channel is read at a phase of its own.
  bool stereo = false;
  bool trueStereo = false;
  /// Added to every phase that is read: `offset + frame * offsetStep`.
  FixedPhase offset = 0, offsetStep = 0;
  /// Cycles per sample by which the warps round their corners.
  float cornerIncrement = 0;
  /// The largest random change of pitch from one sample to the next.
  float jitterOctaves = 0;
  std::array<CopyPlan, kMaxUnisonCopies> copies;

  std::span<CopyPlan> Copies() { return std::span(copies).first(count); }
  std::span<const CopyPlan> Copies() const { return std::span(copies).first(count); }
};

/// How the copies of a stack take their phases at a note's start.
struct StartPhases {
  enum class Mode {
    Keep,       ///< The note takes over a sounding voice.
    Free,       ///< They run on from the lane's last note.
    Retrigger,  ///< They start from `phase`, fanned out and drawn toward random phases.
  };
  Mode mode = Mode::Keep;
  float phase = 0, randomAmount = 0;
};

/// The unison copies of one oscillator of one voice: where each stands, and how it moves through the next chunk.
/// Audio thread.
class UnisonStack {
 public:
  /// What is not part of a copy's plan.
  struct CopyState {
    float ratio = 1, leftGain = 0, rightGain = 0, position = 0;
    /// 0..1: rises when the copy joins a sounding stack, falls when it leaves.
    float presence = 0;
    float driftPhase = 0, driftHz = 0;
    /// Cycles per sample with drift and bend, whether or not that lies below half the sample rate.
    float increment = 0;
    MipChoice mip;
    float mipIncrement = 0, mixedPosition = 0;
  };

  /// `settings` must be those of the new note. A `fresh` stack starts without any glide. `patterns` is shared by the
  /// stacks of one oscillator.
  void StartNote(const StackIdentity& identity, const OscLaneSettings& settings, const CustomUnisonTable& drawn,
                 UnisonPatternMemo& patterns, bool fresh);
  void SetStartPhases(const StartPhases& start, const OscLaneSettings& settings);
  void Update(const OscLaneSettings& settings, const CustomUnisonTable& drawn, UnisonPatternMemo& patterns,
              const OscillatorRates& rates);
  void ResetPhases();
  /// Doubles or halves the phases, for a wave whose cycle has just become half or twice as long.
  void ShiftPhasesByOctave(bool up);

  /// Plans the pitches and gains of a chunk. One of the next three follows.
  void BeginChunk(const OscLaneSettings& settings, const OscillatorRates& rates, int frames);
  /// Plans the waveforms. `bandwidth` is the factor by which warps and modulation widen the spectrum.
  void MixTable(const TableBinding& table, float bandwidth);
  /// For a caller that plans a copy's waveform itself, in place of `MixTable`.
  FrameMix& TakeOverMix(int copy);
  /// For a chunk in which no table is read.
  void ClearMixes();
  /// Moves the phases to the end of a chunk that ran at the planned steps, heard or not.
  void AdvancePhases(int frames);
  /// Moves a stack that nobody reads through a chunk, from a state that such a chunk moves no further than this: the
  /// copies' drift, steps, gains and phases, as `BeginChunk`, `ClearMixes` and `AdvancePhases` would. From such a
  /// state the layout's steps, the start phases' offsets and the right phases' rejoining (whose lag stays 0) move
  /// nothing, and they read nothing that this moves, so each chunk after it moves the stack this way again.
  void AdvanceSilent(const OscLaneSettings& settings, const OscillatorRates& rates, int frames);
  /// `AdvanceSilent` for the stacks of up to eight lanes at once, through `chunks` chunks of `frames` in a row, to the
  /// same bits; null for a lane left alone.
  static void AdvanceSilent(const std::array<UnisonStack*, kGroupLanes>& stacks,
                            const std::array<const OscLaneSettings*, kGroupLanes>& settings,
                            const OscillatorRates& rates, int frames, int chunks = 1);

  /// All of a stack but the plans and states of the copies after the first, which a chunk of a stack of one copy
  /// leaves alone, in `kOneCopyStackBytes`.
  void SaveOneCopy(std::span<std::byte> bytes) const;
  void LoadOneCopy(std::span<const std::byte> bytes);
  /// Whether the bytes that `SaveOneCopy` keeps are the same in both.
  bool SameOneCopy(const UnisonStack& other) const;

  StackPlan& Plan() { return plan_; }
  const StackPlan& Plan() const { return plan_; }
  const CopyState& State(int copy) const { return states_[copy]; }
  /// Cycles per sample without drift and bend.
  float PlainIncrement(int copy) const { return centreIncrement_ * states_[copy].ratio; }
  float StackGain() const { return layout_.StackGain(); }

 private:
  void PlaceCopy(int copy, const OscLaneSettings& settings);
  /// Where hard sync puts the copy's right phase in true stereo, for the note of `identity_`.
  void TakeRestartPhase(int copy);
  void JoinCopy(int copy, const OscLaneSettings& settings);
  void SetPhase(int copy, FixedPhase phase, bool trueStereo);
  float TargetPosition(int copy, const OscLaneSettings& settings) const;
  void FollowLayout(const OscLaneSettings& settings, const OscillatorRates& rates, int frames);
  void PlanCopies(const OscLaneSettings& settings, float seconds);
  void PlanPhaseOffsets(const OscLaneSettings& settings, const OscillatorRates::Step& step, int frames);

  StackIdentity identity_;
  UnisonLayout layout_;
  StackPlan plan_;
  std::array<CopyState, kMaxUnisonCopies> states_;
  float centreIncrement_ = 0, phaseOffset_ = 0;
  int relayoutFramesLeft_ = 0;
  bool starting_ = false;
};

inline constexpr std::size_t kOneCopyStackBytes =
    sizeof(UnisonStack) - (kMaxUnisonCopies - 1) * (sizeof(CopyPlan) + sizeof(UnisonStack::CopyState));

}  // namespace kvnode
