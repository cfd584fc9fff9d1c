#pragma once

#include "engine/voice/grains/grain_engine.h"
#include "engine/voice/oscillator/chunk_ramp.h"
#include "engine/voice/oscillator/lane_settings.h"
#include "engine/voice/oscillator/osc_source.h"
#include "model/osc_sample_set.h"

namespace kvnode {

/// The grain clouds of one oscillator, one for each lane.
class GrainSource {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset(std::uint32_t seed);
  /// Before each chunk of grains. `wavePosition` is the lane's, in 0..1.
  void UpdateLane(const OscLaneControls::Place& place, const LaneNote& note, float wavePosition);
  void StartNote(int lane) { engines_[lane].NoteOn(); }
  void StopLane(int lane) { engines_[lane].Reset(); }
  /// Ends all grains and forgets what they read.
  void Release();

  // The thread that renders the group.
  /// For each chunk of a granular source, and `Release` for any other. Grains of a sample that is missing play the
  /// table. Either may be null.
  void SelectGrainSource(OscSource source, const Wavetable* table, const OscSampleSet* samples);
  void Render(OscSource source, LaneSet lanes, int frames);
  /// Adds a span of what was rendered, at the gain that `dryShare` leaves on an equal-power crossfade.
  void AddTo(FrameSpan span, ChunkRamp<float> dryShare, SourceRun& out) const;

  // Any thread.
  void CollectGrains(GrainDots& grains) const;

 private:
  void SetSources(std::span<const TableSampleSource> sources);

  std::array<GrainEngine, kGroupLanes> engines_;
  std::array<GrainSettings, kGroupLanes> settings_;
  SourceRun run_;

  // What the engines read: the table, or the sample set with this serial, or nothing.
  const Wavetable* table_ = nullptr;
  std::uint64_t samplesSerial_ = 0;
  TableSampleSource tableSource_;
};

}  // namespace kvnode
