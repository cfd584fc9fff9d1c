#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/voice/oscillator/grain_source.h"
#include "engine/voice/oscillator/lane_reader.h"
#include "engine/voice/oscillator/osc_eq.h"
#include "engine/voice/oscillator/oscillator_output.h"
#include "engine/voice/oscillator/sample_source.h"
#include "engine/voice/oscillator/sub_oscillator.h"
#include "engine/voice/oscillator/warp_stages.h"
#include "engine/voice/oscillator/waveshaper.h"
#include "engine/voice/spectral/spectral_source.h"

namespace kvnode {

/// How one oscillator is tied to the others in a chunk.
struct OscillatorLinks {
  /// Its phase modulation, filled span by span before `RenderRaw`; null for none.
  const SourceRun* phaseModulation = nullptr;
  /// Another oscillator listens to it, so it runs even while it is silent.
  bool isSource = false;
  const SyncWraps* master = nullptr;
  SyncWraps* wraps = nullptr;
  /// By how much the others widen its spectrum.
  Float8 modulationIndex{};
  float fmDepth = 0, ringAmount = 0;
  bool groupOversamples = false;
};

/// One of the three oscillators, for all eight voices of a group. `OscillatorBank` says which thread calls what.
class Oscillator {
 public:
  /// `rates` and `scratch` must outlive it; `scratch` serves the checks of `ProveSilence`.
  void Prepare(int index, const OscillatorRates& rates, UnisonStack& scratch);
  /// Stops all lanes and returns phases and random generators to their start values.
  void Reset(std::uint32_t seed);
  void SetOversampling(int factor) {
    if (shaper_.SetOversampling(factor)) rest_.update = rest_.advance = false;
  }
  /// Whether its shared controls may rest while nothing moves them; on by default. Off, they are stepped every chunk,
  /// which sounds the same, to compare the two.
  void LetSharedControlsRest(bool rest) {
    sharedControlsRest_ = rest;
    rest_.update = rest_.advance = false;
  }

  /// With `atOnce`, nothing glides or fades: no lane may be sounding.
  void UpdateParams(const GroupContext& context, bool atOnce);
  /// Not for one that `IsDormant`.
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start);
  void StopLane(int lane);
  void ReleaseSources();

  /// Of each lane, in cycles per sample.
  Float8 Increments() const { return increments_; }
  bool WantsOversampling() const { return shaper_.WantsOversampling(); }
  void CollectGrains(GrainDots& grains) const { grains_.CollectGrains(grains); }

  // A chunk is rendered by these four, in this order. The last three are for an oscillator that `IsRunning`.
  void BeginChunk(const VoiceChunk& chunk, const OscillatorLinks& links, SourceRun& out);
  bool IsRunning() const { return running_.Any(); }
  /// Switched off and faded out: it takes none of its lanes' new settings.
  bool IsDormant() const { return dormant_; }
  /// Dormant, and playing no sample: its chunks move nothing of it but its stacks, as `PassChunk` moves them. One that
  /// plays a sample moves its places in the sample too.
  bool PassesDormant() const { return dormant_ && !PlaysSample(source_.Current()); }
  /// The last `UpdateParams` moved the lanes by an octave's jump of the spectral warp.
  bool JumpedOctave() const { return spectral_.OctaveJump() != 0; }
  /// What a chunk in which the oscillator stays dormant and jumps no octave neither reads nor writes, in the order in
  /// which they lie: the spectral renderer and lanes, the sample lanes, the grains and the lanes, the general reader
  /// and the equalizer, but for the lanes' stacks, which its chunks move as `PassChunk` does. Of one that
  /// `PassesDormant`, in a chunk only `UpdateLane` (which is not for a dormant one), what `BeginChunk` does past its
  /// dormant return, the three calls after it (for one that runs or is audible) and an octave's jump reach them; the
  /// rest of their calls come between chunks.
  using DormantRuns = std::array<std::span<const std::byte>, 4>;
  DormantRuns DormantOnlyBytes() const {
    const std::byte* sampleLanes = samples_.LaneBytes().data();
    return {spectral_.LaneBytes(), std::span(sampleLanes, reinterpret_cast<const std::byte*>(&dormantOwed_ + 1)),
            std::as_bytes(std::span(&laneReader_, 1)), std::as_bytes(std::span(&eq_, 1))};
  }
  /// Not dormant, yet silent in every lane through the last chunk, with none of its lanes read: no other oscillator
  /// listens to it or follows its wraps, and it plays a table with no change of source under way. Such a chunk moves
  /// nothing of it but what it works out again the same way from the same inputs, and each lane's stack (see
  /// `UnisonStack::AdvanceSilent`).
  bool LooksSilent() const { return looksSilent_; }
  /// Asks the coming chunk to check that it moves the stacks of `lanes` as `AdvanceSilent` would: before
  /// `UpdateLane`.
  void ProveSilence(LaneSet lanes);
  /// Whether the last chunk was asked to check and found so, and still `LooksSilent`.
  bool ProvedSilent() const { return proof_.proved && looksSilent_; }
  /// For a chunk passed by while the oscillator `LooksSilent` or `PassesDormant`: moves the stacks of `lanes` as a
  /// render would. The steps may wait until the oscillator next reads or changes its stacks; those of a silent one, for
  /// `SettleSilent` too.
  void PassChunk(LaneSet lanes, int frames);
  /// Takes the steps that `PassChunk`, or a silent chunk that left its stacks alone, left waiting: before the
  /// oscillator's state is read as bytes. Those of a dormant one lie among its `DormantOnlyBytes`, and wait.
  void SettleSilent() {
    if (owed_.chunks > 0) TakeOwedSteps(owed_);
  }
  /// Each lane's stack, what a chunk of an oscillator that `LooksSilent` moves besides what it works out again; the
  /// check of a chunk that `ProveSilence` asked for; and the general reader, which such a chunk does not reach.
  using SilentRuns = std::array<std::span<const std::byte>, kGroupLanes + 2>;
  SilentRuns SilentOnlyBytes() const;

  /// Renders a span as the other oscillators hear it: up to the shaper and the stereo setting.
  void RenderRaw(const VoiceChunk& chunk, FrameSpan span, SourceRun& out);
  /// Adds the sub oscillator and applies level, velocity and pan.
  void Finish(const VoiceChunk& chunk, SourceRun& out);
  void Equalize(int frames, SourceRun& out) { eq_.Process(frames, out); }

 private:
  /// What a lane's update read besides the chunk's `ControlInputs`, where it left the lane's controls as they were.
  struct SettledLane {
    /// The serial of the chunk inputs that it read; 0 for none.
    std::uint64_t inputs = 0;
    float frequencyHz = 0;
    LaneOscillator voice;
  };
  struct Lane {
    OscLaneControls controls;
    UnisonStack stack;
    SettledLane settled;
  };
  /// What a lane's update reads of the chunk that is the same for every lane, besides the modulation, which it reads
  /// only while the group has routes.
  /// Compared by its bytes, so it holds no padding.
  struct ControlInputs {
    std::array<unsigned char, sizeof(OscSettings)> knobs{};
    float globalUniDriftRaw = 0, stackPhaseRaw = 0, velSensRaw = 0, laneSmoothing = 0, groupSmoothing = 0;
    float bendRatio = 0, pitchFactor = 0;
    std::int32_t frames = 0;
    std::uint32_t bendMask = 0, uniPanAlternate = 0, unrouted = 0;
  };
  static_assert(sizeof(ControlInputs) == sizeof(OscSettings) + 11 * 4);
  void TakeControlInputs(const GroupContext& context);
  void UpdateWatchedLane(const GroupContext& context, int lane, const LaneNote& note);
  /// Whether the lane's update would leave it as it is.
  bool IsSettled(int lane, const LaneNote& note) const;

  OscLaneControls::Place PlaceOf(const GroupContext& context, int lane) const {
    return {context, *rates_, index_, lane, spectral_.PitchFactor()};
  }
  /// What the step of `UpdateParams` reads besides the knobs and the shared controls' state.
  struct UpdateInputs {
    std::uint32_t smoothing = 0;
    const Wavetable* table = nullptr;
    bool operator==(const UpdateInputs&) const = default;
  };
  /// What the step of `AdvanceSharedControls` reads besides their state.
  struct AdvanceInputs {
    int frames = 0;
    bool groupOversamples = false;
    bool operator==(const AdvanceInputs&) const = default;
  };
  /// Which of the two steps last left the shared controls as they were, and with what.
  struct Rest {
    bool update = false, advance = false;
    UpdateInputs inputs;
    std::array<unsigned char, sizeof(OscSettings)> settings{};
    AdvanceInputs advanceInputs;
  };

  void StepTowardsKnobs(const GroupContext& context, const OscSettings& settings, float smoothing, bool atOnce,
                        WavetableRef table);
  /// Of the source, dry share and feedback, the table, the spectral warp, the shaper and the sub: all that the two
  /// steps of the shared controls set but the warp, which tells of its own rest.
  StateBits SharedStateBits() const;
  void ApplyLaneSettings(const GroupContext& context, int lane, bool atOnce);
  void AdvanceSharedControls(int frames, bool groupOversamples);
  void PassDormantChunk(const VoiceChunk& chunk);
  void FinishSilenceProof(const VoiceChunk& chunk);
  /// Whether every lane of `lanes` was left alone by its update and its stack follows (see `followingStacks_`), so
  /// that a silent chunk may owe their steps in place of planning them.
  bool StacksFollow(LaneSet lanes) const { return (lanes.Bits() & ~followingStacks_.Bits()) == 0 && !JumpedOctave(); }
  /// Plans the chunk of a silent lane's stack, and joins it to `followingStacks_` if it moved as a silent one.
  void CheckSilentStack(int lane, int frames);
  /// Chunks whose steps of the stacks of `lanes` are yet to be taken, all of `frames`.
  struct Owed {
    LaneSet lanes;
    int frames = 0, chunks = 0;
  };
  void Owe(Owed& owed, LaneSet lanes, int frames, int most);
  void TakeOwedSteps(Owed& owed);
  /// Those of silent chunks first: an oscillator owes them before it is switched off, and never after.
  void TakeAllOwedSteps() {
    SettleSilent();
    if (dormantOwed_.chunks > 0) TakeOwedSteps(dormantOwed_);
  }
  /// Whatever moves a lane's controls or its stack otherwise than a silent chunk first takes the steps owed.
  void Unsettle(int lane) {
    TakeAllOwedSteps();
    followingStacks_ = followingStacks_.Without(lane);
  }
  /// `UnisonStack::AdvanceSilent` for stacks with the settings of `lanes`.
  void AdvanceStacks(const std::array<UnisonStack*, kGroupLanes>& stacks, LaneSet lanes, int frames,
                     int chunks = 1) const;
  void FollowOctaveJump(LaneSet lanes);
  void UpdateGrains(const GroupContext& context, int lane, const LaneNote& note);
  bool IsGranular() const { return PlaysGrains(source_.Current()); }
  bool HasDrySound() const { return !IsGranular() || dryShare_.from > 0 || dryShare_.to > 0; }
  bool ReadsTable() const { return !PlaysSample(source_.Current()) && HasDrySound(); }
  Float8 Bandwidth(LaneSet lanes, const OscillatorLinks& links) const;
  void PlanStacks(const VoiceChunk& chunk, const OscillatorLinks& links);
  void PlanSamples(const VoiceChunk& chunk, const OscillatorLinks& links);
  void RenderGrains(int frames);
  bool NeedsLaneReader() const;
  void ReadBlocks(int frames, SourceRun& out);
  void ReadSamples(FrameSpan span, SourceRun& out);
  void MixInGrains(FrameSpan span, SourceRun& out) const;
  void ApplySourceFade(FrameSpan span, SourceRun& out) const;

  int index_ = 0;
  const OscillatorRates* rates_ = nullptr;

  ChangeFade<OscSource> source_;
  /// The plain oscillator's part beside the grains, 0..1, as a place on an equal-power crossfade.
  ChunkRamp<float> dryShare_{1, 1};
  float dryShareTarget_ = 1, feedbackTarget_ = 0, upwardBend_ = 1;
  bool cubic_ = true;
  TableBinding table_;
  WarpStages warp_;
  SpectralSource spectral_;
  /// Given anew for each chunk, and not to be read outside it; null for none.
  const OscSampleSet* sampleSet_ = nullptr;
  // From the sample lanes at the end of `samples_` to the end of `dormantOwed_`: see `DormantOnlyBytes`.
  SampleSource samples_;
  GrainSource grains_;
  /// The lanes' stacks ask it for their computed patterns.
  UnisonPatternMemo patterns_;

  std::array<Lane, kGroupLanes> lanes_;
  /// Of chunks in which it was dormant: read with the stacks alone, so that a group's comparison leaves them waiting.
  Owed dormantOwed_;
  Float8 increments_{};
  LaneReader laneReader_;
  PhaseInputs phaseInputs_;
  LaneSet running_, sampleLanes_;
  bool usesLaneReader_ = false;
  bool looksSilent_ = false;
  /// The lanes whose stack's last chunk moved it as `UnisonStack::AdvanceSilent` would, with the lane's present
  /// settings, with nothing touching it since: each chunk after it that leaves the lane's controls alone moves it so
  /// again.
  LaneSet followingStacks_;
  /// Of silent chunks.
  Owed owed_;
  /// Chunks in a row that it looked silent, up to the number after which its lanes are watched.
  int silentChunks_ = 0;
  bool WatchesLanes() const;
  /// Moves on whenever a chunk's `ControlInputs` differ from those kept, which are kept only while the oscillator
  /// looks silent.
  std::uint64_t controlSerial_ = 1;
  bool controlInputsKept_ = false;
  ControlInputs controlInputs_;
  /// Switched off, and faded out in every lane: its lanes are neither updated nor planned until it is let through
  /// again.
  bool dormant_ = false;
  bool sharedControlsRest_ = true;
  Rest rest_;

  Waveshaper shaper_;
  SubOscillator sub_;
  OscillatorOutput output_;
  OscEq eq_;

  /// Written only by a chunk asked to check its stacks: see `SilentOnlyBytes`. Last, away from what every chunk reads.
  struct SilenceProof {
    bool proved = false;
    LaneSet lanes;
    /// Only stacks of one copy are checked; a lane with more copies keeps the group from resting.
    bool oneCopy = false;
    std::array<std::array<std::byte, kOneCopyStackBytes>, kGroupLanes> stacksBefore;
  } proof_;
  /// Where a lane's stack is put as the checked chunk found it; the bank's, which leaves it out of what it compares.
  UnisonStack* scratch_ = nullptr;
};

}  // namespace kvnode
