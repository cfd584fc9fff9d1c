#pragma once

#include <cstddef>
#include <span>

#include "dsp/large_buffer.h"
#include "engine/voice/spectral/spectral_lane.h"

namespace kvnode {

/// The spectral warp of one oscillator, for all lanes. While it is on, the copies of a stack play cycles that are
/// rendered from the table's spectrum for their own position and pitch, in place of the table's frames.
class SpectralSource {
 public:
  // Set-up thread, audio stopped.
  void Prepare(const OscillatorRates& rates);

  // Audio thread.
  /// With `atOnce`, the amount does not glide.
  void Update(const OscSettings& settings, float smoothing, bool atOnce);
  void ResetLane(int lane) { lanes_[lane].Reset(); }
  /// The oscillator has let go of its table.
  void Release() { table_ = nullptr; }

  /// The factor on the oscillator's pitch; 1 except for the Shepard tone.
  float PitchFactor() const { return pitchFactor_; }
  /// 1 if the last `Update` made the Shepard tone jump an octave up, -1 if down, else 0. Its spectrum jumps the other
  /// way, so the wave runs on unbroken if the phases jump too and the lanes are reset.
  int OctaveJump() const { return octaveJump_; }
  /// Of what `Update` sets.
  void AddStateBits(StateBits& bits) const {
    bits.Add(kind_), bits.Add(amount_), bits.Add(sourceHz_), bits.Add(pitchFactor_), bits.Add(neutral_);
    bits.Add(spectralUnison_), bits.Add(octaveJump_);
  }

  // The thread that renders the group.
  void BeginChunk(const TableBinding& table, int frames);
  /// Plans a stack's waveforms, warped or plain; `bandwidth` is as for `UnisonStack::MixTable`.
  void Mix(int lane, UnisonStack& stack, const TableBinding& table, float bandwidth);

  /// The renderer and the lanes: only `Mix` and `ResetLane` reach them once it is prepared.
  std::span<const std::byte> LaneBytes() const {
    const auto* first = reinterpret_cast<const std::byte*>(&renderer_);
    return {first, reinterpret_cast<const std::byte*>(&lanes_ + 1)};
  }

 private:
  const OscillatorRates* rates_ = nullptr;
  SpectralWarpKind kind_ = SpectralWarpKind::Off;
  float amount_ = 0, sourceHz_ = 1, pitchFactor_ = 1;
  bool neutral_ = false, spectralUnison_ = false;
  int octaveJump_ = 0;

  const Wavetable* table_ = nullptr;
  std::uint32_t tableSerial_ = 0;
  float elapsed_ = 0;

  LargeBuffer cycles_;
  // From here to the end: see `LaneBytes`.
  SpectralRenderer renderer_;
  std::array<SpectralLane, kGroupLanes> lanes_;
};

}  // namespace kvnode
