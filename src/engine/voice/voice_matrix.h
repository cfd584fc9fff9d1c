#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "engine/voice/lane_inputs.h"
#include "engine/voice/voice_routes.h"

namespace kvnode {

struct VoiceSources;

/// The sums of the routes to a destination that the two channels may hear differently.
struct StereoModSignal {
  LaneSignal left, right;
};

/// Evaluates the routes of a group for all its lanes, and smooths their sums. The thread that renders the group calls
/// everything.
class VoiceMatrix {
 public:
  void Reset();
  /// Per sample; anything outside (0, 1) is no smoothing.
  void SetSmoothing(float coefficient);
  /// A destination that keeps its routes keeps its sum, so that editing a route does not disturb sounding notes.
  void UpdateRoutes(const ModRouteSnapshot& matrix);

  /// Makes the sums of `sources.startingLane` those of its new note. A connected note glides to them instead.
  void EvaluateNoteStartRoutes(const VoiceSources& sources, bool connected);
  /// Follows the modulators through the chunk they have just rendered, and writes the chunk's modulation signals.
  void Render(const VoiceSources& sources, VoiceChunk& chunk);

  const VoiceRoutes& Routes() const { return routes_; }
  const LaneModSums& Sums() const { return sums_; }
  const StereoModSignal& Volume() const { return volume_; }
  /// `Volume`, which `Render` writes first, and which nothing but the amplifier's gains read, after it.
  std::span<const std::byte> VolumeBytes() const { return std::as_bytes(std::span(&volume_, 1)); }

 private:
  using Destination = VoiceRoutes::Destination;

  /// The smoothed sums of a destination that is followed sample by sample.
  struct StereoState {
    Float8 left{}, right{};
  };

  Float8 SumAt(const VoiceSources& sources, const Destination& destination, int frame) const;
  void RenderAudioRate(const VoiceSources& sources, const Destination& destination, VoiceChunk& chunk);
  bool RenderStereo(const VoiceSources& sources, const Destination& destination, LaneSignal& left, LaneSignal& right);
  void FadeUnroutedVolume(int frames);
  void Smooth(LaneSignal& signal, Float8& state, int frames) const;
  bool IsSmoothed(int slot) const;

  VoiceRoutes routes_;
  LaneModSums sums_;
  StereoModSignal volume_;

  float smoothing_ = 0;
  bool volumeFades_ = false;  ///< The volume has lost its routes and glides back to nothing.
  std::array<float, kMaxVoiceChunk + 1> chunkSmoothing_{};
  /// By slot; the destinations followed sample by sample all lie below the wave positions.
  std::array<StereoState, slot::kOscWavePosition> audioRateStates_{};
  LaneSet startingLanes_;
};

}  // namespace kvnode
