#pragma once

#include <cstddef>
#include <span>

#include "dsp/xorshift.h"
#include "engine/voice/oscillator/sample_lane.h"
#include "model/osc_sample_set.h"

namespace kvnode {

/// The sample playback of one oscillator, for all lanes. Audio thread.
class SampleSource {
 public:
  void Reset(std::uint32_t seed);
  void Update(const OscSampleSettings& settings) { settings_ = settings; }
  /// A note keeps the play window that it starts with.
  void StartNote(int lane, const OscSampleSettings& settings, bool fresh);

  /// Beside grains, the main sample plays as a plain loop. `fmDepth` is the sum of the modulators' amounts.
  /// `samples` may be null, and is read only in this chunk.
  void BeginChunk(const OscillatorRates& rates, const OscSampleSet* samples, bool besideGrains, float fmDepth);
  /// For each sounding lane. One that is not `heard` moves on through the chunk at once.
  void PlanLane(int lane, const UnisonStack& stack, const OscLaneSettings& settings, int frames, bool heard);
  /// For a lane that is heard; writes that lane of `out`.
  void RenderLane(int lane, const UnisonStack& stack, const PhaseInputs& inputs, FrameSpan span, SourceRun& out) {
    lanes_[lane].Render(chunk_, stack, inputs, span, lane, out);
  }
  /// The lanes: only `Reset`, `StartNote` and the calls for a chunk in which the source plays reach them.
  std::span<const std::byte> LaneBytes() const { return std::as_bytes(std::span(lanes_)); }

 private:
  OscSampleSettings settings_;
  SampleChunk chunk_;
  /// The set that the wave position chooses from; null to play the main sample.
  const OscSampleSet* choice_ = nullptr;
  Xorshift32 random_;
  std::array<SampleLane, kGroupLanes> lanes_;
};

}  // namespace kvnode
