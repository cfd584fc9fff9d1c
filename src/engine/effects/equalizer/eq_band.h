#pragma once

#include "engine/effects/equalizer/eq_design.h"
#include "engine/effects/glide.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {

/// Runs a design as a minimum-phase filter.
class EqFilter {
 public:
  /// Sections that were in use keep their memory.
  void SetDesign(const EqDesign& design);
  const EqDesign& Design() const { return design_; }
  void Clear() { states_ = {}; }
  void Process(StereoSpan audio);

 private:
  void ProcessChannel(int channel, StereoSpan audio);

  EqDesign design_;
  std::array<std::array<BiquadState<>, kMostEqSections>, 2> states_{};
};

/// One band of the equalizer. Frequency, gain and Q glide; any other change crossfades from the old filter.
class EqBand {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Start(const EqBandSettings& settings);
  /// Moves a chunk towards the settings. True when the design changed.
  bool Follow(const EqBandSettings& settings, int frames);
  void Process(StereoSpan audio);
  /// Ends the crossfade and clears the memory; for chunks in which only the design is used.
  void Skip();

  const EqDesign& Design() const { return filter_.Design(); }
  bool IsSounding() const { return inUse_.on || oldShare_ > 0; }

 private:
  void GlideTo(const EqBandSettings& settings, int frames, EqBandSettings& next);
  void BeginCrossfade(const EqBandSettings& next);

  double sampleRate_ = 48000;
  SmoothedHz frequencyHz_;
  Smoothed gainDb_, q_;
  EqBandSettings inUse_;
  EqFilter filter_, oldFilter_;
  bool hasMemory_ = false;
  float oldShare_ = 0;
  float fadeStep_ = 1;
};

}  // namespace kvnode
