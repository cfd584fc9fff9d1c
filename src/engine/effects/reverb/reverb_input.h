#pragma once

#include "dsp/delay_line.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/reverb/reverb_controls.h"
#include "engine/effects/reverb/reverb_lfos.h"
#include "engine/effects/reverb/reverb_lines.h"
#include "engine/effects/reverb/reverb_voicing.h"

namespace kvnode {

/// The low cut and the high cut ahead of everything wet.
class ReverbInputFilter {
 public:
  void Prepare(double sampleRate);
  void Reset();
  void Process(const ReverbSettings& settings, StereoSpan audio);

 private:
  enum class Knob { LowCut, HighCut, Count };

  double sampleRate_ = 48000;
  GlidingSettings<Knob> knobs_;
  std::array<OnePole<float>, 2> lowCut_, highCut_;
};

/// What the tank is fed with: the pre-delayed input, and its early reflections smeared by a chain of all-passes.
class ReverbInput {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Reset(const ReverbSettings& settings);
  void SetPattern(ReverbPattern pattern);
  /// Leaves the feed of the even lines in the left channel and that of the odd lines in the right.
  void Process(const ReverbSettings& settings, const ReverbControls& controls, StereoSpan audio);
  ReverbLfos& Lfos() { return lfos_; }

 private:
  enum class Knob { Diffusion, DecaySeconds, LongChain, Count };
  using MonoChunk = std::array<float, kFxChunkSize>;

  double PreDelayFrames(const ReverbSettings& settings) const;
  MonoChunk DelayAndReflect(const ReverbSettings& settings, StereoSpan audio);
  void Diffuse(const ReverbSettings& settings, const ReverbControls& controls, MonoChunk& samples, int frames);

  double sampleRate_ = 48000;
  double preDelayCoefficient_ = 1;
  double preDelay_ = 0;  ///< In samples.
  DelayLine mid_, side_;
  std::array<int, kEarlyReflections> earlyDelays_{};
  GlidingSettings<Knob> knobs_;
  ReverbLines diffusers_;
  ReverbLfos lfos_{Float8(0.181f, 0.227f, 0.293f, 0.367f, 0.419f, 0.467f, 0, 0)};
};

}  // namespace kvnode
