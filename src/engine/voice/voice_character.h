#pragma once

#include <array>
#include <cstdint>

#include "engine/voice/chunk_rates.h"
#include "engine/voice/lanes.h"

namespace kvnode {

/// What sets one voice apart from the others, like the parts of an analogue instrument: fixed tolerances, drawn from
/// the voice's index, and a slow drift of its oscillators. `tolerance` and `amount` run from 0 to 1.
class VoiceCharacter {
 public:
  void Seed(int voiceIndex);
  void AdvanceDrift(float amount, const ChunkRates::Step& step);

  float DriftRatio(int osc, float tolerance) const;
  /// The drift that `DriftRatio` adds, which `AdvanceDrift` moves.
  float DriftCents(int osc) const { return driftCents_[osc]; }
  float RandomCutoffFactor(float tolerance) const;
  float RandomEnvTimeFactor(float tolerance) const;
  float RandomLevelFactor(float tolerance) const;

 private:
  /// Each from -1 to 1: the three oscillators' pitches, then cutoff, envelope speed and level.
  std::array<float, kVoiceOscillators + 3> deviations_{};
  std::array<std::uint32_t, kVoiceOscillators> driftSeeds_{};
  std::array<float, kVoiceOscillators> driftCents_{};
};

}  // namespace kvnode
