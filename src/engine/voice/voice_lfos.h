#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/settings/lfo_settings.h"
#include "engine/modulation/lfo_lanes8.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/voice_routes.h"

namespace kvnode {

/// An LFO with a stereo offset has a copy of its own for each channel.
enum class StereoCopy { Main, Left, Right };

/// The eight LFOs of a group's lanes. One that no route reads stands still. The thread that renders the group calls
/// everything but `Prepare`.
class VoiceLfos {
 public:
  void Prepare(double sampleRate, std::uint32_t groupSeed);
  void Reset();

  void UpdateParams(const GroupContext& context, const VoiceRoutes& routes);
  void UpdateLane(const GroupContext& context, int lane);
  void StartNote(const GroupContext& context, int lane, const NoteStartInfo& start);
  void SyncLfo(int lfo, LaneSet lanes, double phase, int cycle, double cyclesPerSample);

  void Render(int frames);

  /// The values of the chunk rendered last.
  const LaneSignal& Signal(int lfo, StereoCopy copy) const {
    return slots_[lfo].signals[HasStereo(lfo) ? static_cast<int>(copy) : 0];
  }
  bool HasStereo(int lfo) const { return slots_[lfo].stereo; }
  /// Whether the last `UpdateParams` found a route that reads an LFO. While none does, a chunk sets each slot's use
  /// from the routes and touches nothing else of the slots, and nothing but a route reads them.
  bool AnyInUse() const { return inUse_ != 0; }
  std::span<const std::byte> SlotBytes() const { return std::as_bytes(std::span(slots_)); }
  Float8 Depth(int lfo) const { return slots_[lfo].depth; }
  /// A lane's value where its phase stands now, without moving it.
  float ValueNow(int lfo, int lane) { return slots_[lfo].lanes.Lane(lane).EvaluateAtOffset(0, 0, 0); }

 private:
  struct Slot {
    LfoLanes8 lanes;
    std::array<LaneSignal, 3> signals;
    Float8 depth{};
    SourceUse use = SourceUse::None;
    bool stereo = false;
  };

  static void ParkLane(Slot& slot, int lane, LfoShape shape);
  void Configure(const GroupContext& context, int lfo, int lane);

  std::array<Slot, kNumLfos> slots_;
  unsigned inUse_ = 0;  ///< A bit for each slot whose `use` is not `SourceUse::None`.
  std::uint32_t groupSeed_ = 0;
};

}  // namespace kvnode
