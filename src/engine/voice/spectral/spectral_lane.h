#pragma once

#include "engine/voice/oscillator/unison_stack.h"
#include "engine/voice/spectral/spectral_slot.h"
#include "engine/voice/spectral/unison_clusters.h"

namespace kvnode {

/// What the lanes of one oscillator share in a chunk.
struct SpectralChunk {
  const TableBinding& table;
  SpectralRenderer& renderer;
  std::uint32_t tableSerial;
  /// While this is false, a lane fades from its last cycles to the plain table.
  bool on;
  SpectralWarpKind kind;
  float amount;
  /// The pitch of the sound that the table was made from, in cycles per sample.
  float sourceIncrement;
  /// Copies at different places in the table get cycles of their own.
  bool spectralUnison;
  /// The chunk's length, in lengths of a fade.
  float elapsed;
};

/// The warped cycles of one oscillator of one voice, and which of its copies plays which. Audio thread.
class SpectralLane {
 public:
  static constexpr int kFloats = kMaxClusters * SpectralSlot::kFloats;

  /// `memory` holds `kFloats`.
  void Attach(float* memory, int lane);
  /// Forgets its cycles. The next chunk starts fully warped or fully plain.
  void Reset();

  /// Plans the stack's waveforms for a chunk; `bandwidth` is as for `UnisonStack::MixTable`.
  void Mix(const SpectralChunk& chunk, UnisonStack& stack, float bandwidth);

 private:
  /// Of each copy of a stack.
  struct Places {
    explicit Places(const UnisonStack& stack);
    std::span<const float> Increments() const { return std::span(increments).first(count); }
    std::span<const float> Positions() const { return std::span(positions).first(count); }

    int count;
    std::array<float, kMaxUnisonCopies> increments{}, positions{};
  };

  void ForgetCycles();
  void ClusterUnisonVoices(const SpectralChunk& chunk, const Places& places);
  bool RenewSlots(const SpectralChunk& chunk, const UnisonStack& stack, float bandwidth);
  SpectralKey KeyOf(int cluster, const SpectralChunk& chunk, const Places& places, float bandwidth) const;
  bool AdvanceFades(float elapsed);
  void MixCopy(const SpectralChunk& chunk, UnisonStack& stack, int copy, float bandwidth) const;

  std::array<SpectralSlot, kMaxClusters> slots_;
  /// The warped cycles' part beside the plain table.
  float share_ = 0;
  bool starting_ = true, clustered_ = false, wide_ = false;
  /// The copies are sorted anew each time the fade between their clusters has ended.
  UnisonClusters clusters_{}, previousClusters_{};
  float clusterFade_ = 1;
};

}  // namespace kvnode
