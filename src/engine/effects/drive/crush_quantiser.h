#pragma once

#include <array>

#include "dsp/stereo_span.h"
#include "dsp/xorshift.h"

namespace kvnode {

/// The heart of the bitcrusher: it takes a sample now and then, rounds it to few bits and holds it.
class CrushQuantiser {
 public:
  struct Settings {
    float period;        ///< Samples from one take to the next; at least 1.
    float stereo;        ///< 0..1: how far the right clock runs ahead, up to a sample short of the period.
    float bits;          ///< Need not be whole.
    float dither;        ///< 0..1, in steps.
    float noiseShaping;  ///< 0..1
    bool linear;         ///< Draws lines between the takes in place of steps.
  };

  // Audio thread.
  /// `resting` is held until the first take.
  void Reset(float resting);
  void Process(const Settings& settings, StereoSpan audio);

 private:
  struct Channel {
    float clock = 0;
    float held = 0, previous = 0;
    float error = 0;
  };

  void AlignClocks(float period, float lead);
  float NextDither();

  std::array<Channel, 2> channels_;
  float period_ = 0, lead_ = 0;
  Xorshift32 random_;
};

}  // namespace kvnode
