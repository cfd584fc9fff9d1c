#pragma once

#include "dsp/phase_warp.h"
#include "engine/core/settings/osc_settings.h"
#include "engine/voice/oscillator/change_fade.h"
#include "engine/voice/oscillator/oscillator_rates.h"

namespace kvnode {

/// The warp chain of one oscillator as it follows its knobs: amounts glide, and a stage fades to neutral before it
/// takes another type. Audio thread.
class WarpStages {
 public:
  /// With `atOnce`, nothing glides or fades.
  void Update(const OscSettings& settings, float smoothing, bool atOnce);
  void BeginChunk(const OscillatorRates& rates, int frames);

  const WarpChain& Chain() const { return chain_; }
  /// Both `Update` with the same knobs and `BeginChunk` change nothing.
  bool IsResting() const { return resting_; }
  /// How much faster than the plain phase the warped one can run, when copies scale the amounts by up to `depth`.
  float WarpSlopeBound(float depth) const;

 private:
  struct Stage {
    // A type change fades by the smoothstep of every other change fade, whose ends are as flat as a raised cosine's and
    // which never strays from it by more than 0.0101, and it takes the amount to the type's neutral point rather than
    // to 0, at which a bipolar type is at its deepest and the fade would sweep through the whole effect.
    ChangeFade<WarpType> type;
    WarpType knobType = WarpType::Off;
    float target = 0;
    ChunkRamp<float> amount;
  };

  bool IsAtRest() const;
  bool KeepsRest(const OscSettings& settings) const;

  std::array<Stage, WarpChain::kStages> stages_;
  WarpChain chain_;
  /// Every stage stands on its knobs' values with nothing left to glide or fade, and the chain was last given them.
  bool resting_ = false;
};

}  // namespace kvnode
