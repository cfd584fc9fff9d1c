#pragma once

#include "engine/effects/convolution/convolver.h"
#include "engine/sampler/bus/sampler_tone.h"
#include "engine/sampler/bus/sympathetic_resonance.h"

namespace kvnode {

/// What the sum of the sampler's voices passes through before the engine's filters and effects.
class SamplerBus {
 public:
  struct Inputs {
    const std::bitset<kSamplerKeys>& heldKeys;
    bool sustainPedal, softPedal;
    const ImpulseSpectrum* impulse;
    float impulseMix;
    bool snap;  ///< Smoothed settings jump to their targets.
  };

  explicit SamplerBus(const SamplerContext& context) : context_(context) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset();
  void StrikeNoise(float level) { noise_.Strike(level); }
  void Process(const Inputs& inputs, StereoSpan audio);

 private:
  using DcBlockers = std::array<DcBlocker<float>, 2>;

  void Smooth(const Inputs& inputs, int frames);
  void BlockDc(DcBlockers& blockers, StereoSpan audio) const;
  void ShapeTone(StereoSpan audio);

  const SamplerContext& context_;
  float dcPole_ = 0, airCoefficient_ = 1, brightnessCoefficient_ = 1, softPedalCoefficient_ = 1;
  float sympathetic_ = 0, air_ = 0, brightness_ = 0, highPassShare_ = 0, softPedalShare_ = 0;

  DcBlockers inputDc_, outputDc_;
  AutoLevel autoLevel_;
  SympatheticResonance resonance_;
  ToneShelf airShelf_, brightnessShelf_, highPass_, softPedalShelf_;
  MechanicalNoise noise_;
  Convolver convolver_;
};

}  // namespace kvnode
