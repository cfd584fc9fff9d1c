#pragma once

#include <array>
#include <cstdint>

#include "engine/voice/lane_inputs.h"
#include "engine/voice/noise/noise_playhead.h"

namespace kvnode {

/// Plays the noise sample for the lanes of a group, each at its own pitch. The thread that renders the group calls
/// everything but `Prepare`.
class NoiseSamplePlayer {
 public:
  void Prepare(double sampleRate);
  void Reset();

  /// Another sample or play mode makes the sounding lanes start over.
  void UpdateParams(const GroupContext& context);
  void UpdateLane(const GroupContext& context, int lane, const LaneNote& note);
  void StartNote(const GroupContext& context, int lane, const LaneNote& note, bool fresh);

  bool HasSample() const { return sample_ != nullptr; }
  /// Writes all eight lanes: 0 for those not in `lanes`.
  void Render(LaneSet lanes, int frames, SourceRun& out);

 private:
  struct Lane {
    NoisePlayhead playhead;
    /// The speed is the product of the note's part, which changes at once, and the transposition, which glides.
    float noteSpeed = 1, transposition = 1, transpositionTarget = 1;
    NoiseReadQuality quality;
    float qualitySpeed = 0;
    NoiseFrame last, declickFrom;
    int declickLeft = 0;
  };

  void Restart(Lane& lane, bool declick);
  void RenderLane(int index, int frames, SourceRun& out);

  double sampleRate_ = 44100;
  float transpositionCoefficient_ = 1;
  int declickLength_ = 1;

  /// Null unless the sample is to be played. Valid from one `UpdateParams` to the end of the render that follows it.
  const NoiseSampleBuf* sample_ = nullptr;
  NoisePlayMode mode_ = NoisePlayMode::Off;
  NoiseRegion region_;
  bool randomStart_ = false;
  std::uint32_t randomState_ = 0;
  std::array<Lane, kGroupLanes> lanes_;
};

}  // namespace kvnode
