#pragma once

#include "dsp/biquad.h"
#include "engine/effects/effect_mix.h"
#include "engine/effects/reverb/reverb_controls.h"
#include "engine/effects/reverb/reverb_lfos.h"
#include "engine/effects/reverb/reverb_lines.h"
#include "engine/effects/reverb/reverb_shimmer.h"

namespace kvnode {

/// A feedback network of eight modulated delay lines, with a decay of its own for bass and for treble.
class ReverbTank {
 public:
  static constexpr double kLongestLineSeconds = 0.64;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.

  /// ConfigureLines must follow.
  void Reset(const ReverbSettings& settings);
  /// Gives the lines their lengths and empties them.
  void ConfigureLines(ReverbPattern pattern, float room);
  /// Takes the feeds of the even and the odd lines, and leaves the tank's left and right output.
  void Process(const ReverbSettings& settings, const ReverbControls& controls, StereoSpan audio);
  /// The gain that makes short and long decays equally loud. Once a chunk.
  ChunkRamp NextLevelCompensation(const ReverbSettings& settings, int frames);

  ReverbLfos& Lfos() { return lfos_; }
  ReverbShimmer& Shimmer() { return shimmer_; }

 private:
  enum class Knob { Damping, LowDamping, Shimmer, MidGain, Count };

  /// Each line's gain for one band.
  struct LoopGains {
    Float8 target{}, value{};
    Float8 step{};  ///< For each sample of the chunk, which ends at `value`.

    Float8 At(float framesBeforeEnd) const { return value - step * framesBeforeEnd; }
  };

  struct Losses {
    ChunkRamp dampingCoefficient, lowDampingCoefficient, lowDamping, shimmer;
    bool trimsMids;
  };

  struct Filters {
    OnePole<Float8> damping, lowDamping;
    BiquadState<Float8> midTrim;
  };

  void GlideLoopGains(const ReverbSettings& settings, int frames);
  Losses NextLosses(const ReverbSettings& settings, int frames);
  Float8 ReadLines(const ReverbControls& controls, int index);
  Float8 Absorbed(Float8 x, const Losses& losses, float unfrozen, int index, int frames);

  double sampleRate_ = 48000;
  ReverbLines lines_;
  ReverbLfos lfos_{Float8(0.131f, 0.179f, 0.211f, 0.241f, 0.277f, 0.293f, 0.317f, 0.353f)};
  ReverbShimmer shimmer_;
  float fullSwing_ = 0;  ///< In samples.
  Float8 swingLimits_{};

  GlidingSettings<Knob> knobs_;
  Smoothed householderShare_, compensation_;
  LoopGains lowGains_, highGains_;
  bool hasLoopGains_ = false, hasCompensation_ = false;
  BiquadCoefficients midTrim_;
  float designedMidGain_ = 1;
  Filters filters_;
  float sumOfLines_ = 0;
};

}  // namespace kvnode
