#pragma once

#include <span>

#include "dsp/one_pole.h"
#include "engine/voice/lane_inputs.h"
#include "engine/voice/oscillator/chunk_ramp.h"
#include "engine/voice/oscillator/fm_bandwidth.h"
#include "engine/voice/oscillator/oscillator_rates.h"

namespace kvnode {

/// What the three oscillators of a voice do to one another: phase modulation in six directions and three ring
/// modulators. Both take an oscillator before its level, so a silent one modulates as well. Audio thread.
class CrossModulation {
 public:
  void Reset();
  void ClearLane(int lane);

  /// With `atOnce`, no amount glides.
  void Update(const GroupContext& context, bool atOnce);
  void BeginChunk(const OscillatorRates& rates, int frames);

  bool Modulates(int modulator, int carrier) const { return IsOn(fm_[modulator][carrier]); }
  bool IsCarrier(int oscillator) const;
  /// The sum of the amounts by which the others modulate it.
  float FmDepth(int carrier) const;
  /// Its signal is needed, whether or not it is heard.
  bool IsSource(int oscillator) const;
  /// The largest ring modulation that the oscillator takes part in.
  float RingAmount(int oscillator) const;
  /// See `FmBandwidth`; `increments` are those of the three oscillators.
  Float8 ModulationIndex(int carrier, std::span<const Float8, kVoiceOscillators> increments) const;

  /// Takes a span of a source's signal. A carrier hears it one sample later.
  void Listen(int oscillator, FrameSpan span, const SourceRun& raw);
  /// Writes a span of a carrier's phase modulation, in cycles.
  void MixPhaseModulation(int carrier, FrameSpan span, SourceRun& out);
  /// Adds half of each ring modulator's product to either of its oscillators.
  void AddRingProducts(const VoiceChunk& chunk, std::span<SourceRun, kVoiceOscillators> out);
  void EndChunk(int frames, std::span<const Float8, kVoiceOscillators> increments);

 private:
  struct StereoDcBlocker {
    DcBlocker<Float8> left, right;
    void ClearLane(int lane);
  };

  /// A source without its DC. Index 0 is the last sample of the chunk before.
  struct Tap {
    StereoDcBlocker blocker;
    std::array<Float8, kMaxVoiceChunk + 1> left{}, right{};
  };

  struct Ring {
    int first, second;
    float target = 0;
    ChunkRamp<float> amount{};
    StereoDcBlocker blocker{};
  };

  static bool IsOn(const ChunkRamp<float>& amount) { return amount.from > 0 || amount.to > 0; }

  template <class T>
  using Matrix = std::array<std::array<T, kVoiceOscillators>, kVoiceOscillators>;  // [modulator][carrier]

  Matrix<float> fmTarget_{};
  Matrix<ChunkRamp<float>> fm_{};
  std::array<Ring, 3> rings_{{{0, 1}, {0, 2}, {1, 2}}};
  std::array<Tap, kVoiceOscillators> taps_;
  std::array<FmBandwidth, kVoiceOscillators> bandwidth_;
  float tapDcPole_ = 0, ringDcPole_ = 0;
  /// The last chunk began with every amount and target at +0 and the blockers as that leaves them, and nothing
  /// cleared a lane since.
  bool silent_ = false;
};

}  // namespace kvnode
