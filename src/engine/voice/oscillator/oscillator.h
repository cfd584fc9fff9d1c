#pragma once

#include "engine/voice/oscillator/lane_reader.h"
#include "engine/voice/oscillator/osc_eq.h"
#include "engine/voice/oscillator/oscillator_output.h"
#include "engine/voice/oscillator/sub_oscillator.h"
#include "engine/voice/oscillator/warp_stages.h"
#include "engine/voice/oscillator/waveshaper.h"

namespace kvnode {

/// In the order of `OscSettings::source`.
enum class OscSource { Table, Sample, TableGrains, SampleGrains, FollowingTableGrains, FollowingSampleGrains };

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
  float ringAmount = 0;
  bool groupOversamples = false;
};

/// One of the three oscillators, for all eight voices of a group. `OscillatorBank` says which thread calls what.
class Oscillator {
 public:
  /// `rates` must outlive it.
  void Prepare(int index, const OscillatorRates& rates);
  /// Stops all lanes and returns phases and random generators to their start values.
  void Reset(std::uint32_t seed);
  void SetOversampling(int factor) { shaper_.SetOversampling(factor); }

  /// With `atOnce`, nothing glides or fades: no lane may be sounding.
  void UpdateParams(const GroupContext& context, bool atOnce);
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, const NoteStartInfo& start);
  void StopLane(int lane);
  void ReleaseSources() { table_.Release(); }

  /// Of each lane, in cycles per sample.
  Float8 Increments() const { return increments_; }
  bool WantsOversampling() const { return shaper_.WantsOversampling(); }

  // A chunk is rendered by these four, in this order. The last three are for an oscillator that `IsRunning`.
  void BeginChunk(const VoiceChunk& chunk, const OscillatorLinks& links, SourceRun& out);
  bool IsRunning() const { return running_.Any(); }
  /// Renders a span as the other oscillators hear it: up to the shaper and the stereo setting.
  void RenderRaw(const VoiceChunk& chunk, FrameSpan span, SourceRun& out);
  /// Adds the sub oscillator and applies level, velocity and pan.
  void Finish(const VoiceChunk& chunk, SourceRun& out);
  void Equalize(int frames, SourceRun& out) { eq_.Process(frames, out); }

 private:
  struct Lane {
    OscLaneControls controls;
    UnisonStack stack;
  };

  OscLaneControls::Place PlaceOf(const GroupContext& context, int lane) const {
    return {context, *rates_, index_, lane};
  }
  void ApplyLaneSettings(const GroupContext& context, int lane, bool atOnce);
  void AdvanceSharedControls(int frames, bool groupOversamples);
  bool IsGranular() const { return source_.Current() >= OscSource::TableGrains; }
  bool ReadsTable() const;
  Float8 Bandwidth(LaneSet lanes, const OscillatorLinks& links) const;
  void PlanStacks(const VoiceChunk& chunk, const OscillatorLinks& links);
  bool NeedsLaneReader() const;
  void ReadBlocks(int frames, SourceRun& out);
  void ApplyDryShare(FrameSpan span, SourceRun& out) const;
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

  std::array<Lane, kGroupLanes> lanes_;
  Float8 increments_{};
  LaneReader laneReader_;
  PhaseInputs phaseInputs_;
  LaneSet running_;
  bool usesLaneReader_ = false;

  Waveshaper shaper_;
  SubOscillator sub_;
  OscillatorOutput output_;
  OscEq eq_;
};

}  // namespace kvnode
