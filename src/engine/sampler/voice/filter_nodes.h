#pragma once

#include <array>

#include "dsp/half_band.h"
#include "dsp/svf.h"

// The filters of a sample voice, each for one channel. Their tunings are separate, so that two channels share one.
namespace kvnode {

/// Runs a step twice for each sample. Twice the rate is the most that any of these filters, or the rack's filter
/// effect, ever asks for: the ladder goes there once its feedback makes the saturation alias, the state-variable
/// filter while it is driven. So no stages for four or eight times the rate are built here: the oscillators' shapers,
/// which the "Oversample" setting takes that high, and the distortion have their own.
class DoubledRate {
 public:
  template <class Step>
  float Process(float x, Step step) {
    float first, second;
    up_.Process(x, first, second);
    first = step(first);
    return down_.Process(first, step(second));
  }

 private:
  HalfBandUp<> up_;
  HalfBandDown<> down_;
};

/// A state-variable filter of 12 dB an octave.
class SvfZdf {
 public:
  enum class Mode { LowPass, HighPass, BandPass };

  float ProcessSample(const SvfTuning& tuning, Mode mode, float x) {
    const auto outputs = section_.Process(tuning, x);
    return mode == Mode::LowPass ? outputs.low : mode == Mode::HighPass ? outputs.high : outputs.band;
  }

 private:
  SvfSection<> section_;
};

/// A saturating low-pass ladder of 24 dB an octave.
class TransistorLadder {
 public:
  struct Tuning {
    float gain = 0;  ///< Of one stage.
    float feedback = 0;
    float inputGain = 1;
  };

  /// The tuning but for its cutoff. `resonance` and `drive` are 0..1. The feedback is 4.1 (1 - (1 - resonance)^1.8888),
  /// raised by up to two thirds by the drive, and the input gain 1 plus a quarter of that feedback before the drive.
  static Tuning Resonating(float resonance, float drive);
  static float StageGain(double cutoffHz, double sampleRate);
  /// With this much feedback the saturation aliases. It is the loop gain that counts, not the resonance: undriven,
  /// a resonance of about 0.17 gives it, and driven, less, since the drive raises the loop gain.
  static bool NeedsOversampling(const Tuning& tuning) { return tuning.feedback > 1.2f; }

  float ProcessSample(const Tuning& tuning, float x);

 private:
  /// The output that the four stages are about to give.
  float SolveFeedback(const Tuning& tuning, float x) const;

  std::array<float, 4> stages_{};
};

}  // namespace kvnode
