#pragma once

#include <span>
#include <vector>

#include "dsp/delay_line.h"
#include "dsp/fft.h"
#include "dsp/stereo_span.h"
#include "engine/effects/equalizer/eq_design.h"

namespace kvnode {

/// Applies the magnitude of a set of designs without their phase, by overlapping transforms of mid and side.
class LinearPhaseFilter {
 public:
  using Designs = std::span<const EqDesign* const>;

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  int Latency() const { return size_; }
  void Reset();
  /// The designs will be read again before the next transform.
  void NoteDesignsChanged() { gainsAreStale_ = true; }

  /// Takes input while the filter is not in use, so that it can come in without a gap.
  void Record(StereoSpan audio);
  bool CanPrime() const { return recorded_ >= size_ + Hop(); }
  /// Makes the filter continue as if it had processed what was recorded.
  void Prime(Designs designs);
  void Process(Designs designs, StereoSpan audio);
  /// Fills `audio` with the unfiltered input that belongs to the latest output.
  void ReadAlignedInput(StereoSpan audio) const;

 private:
  /// The mid or the side.
  struct Path {
    DelayLine input;
    std::vector<float> gains, output;
  };

  int Hop() const { return size_ / 2; }
  void Write(float left, float right);
  void UpdateGains(Designs designs);
  void AddFrame(Designs designs, int age);

  int size_ = 0;
  Fft fft_;
  std::vector<float> window_, frame_;
  std::vector<double> binWarps_;
  std::vector<Fft::Bin> bins_;

  Path mid_, side_;
  int recorded_ = 0;
  int hopPosition_ = 0;
  bool gainsAreStale_ = true;
};

}  // namespace kvnode
