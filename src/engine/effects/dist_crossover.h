#pragma once

#include <utility>

#include "dsp/biquad.h"
#include "dsp/float8.h"
#include "engine/effects/glide.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {

inline constexpr int kNumCrossoverBands = 3;

/// Room for one chunk of each band: low, mid, high.
class BandChunks {
 public:
  explicit BandChunks(int frames) : frames_(frames) {}

  StereoSpan operator[](int band) { return chunks_[band].Span(frames_); }
  void SumInto(StereoSpan sum);

 private:
  std::array<StereoChunk, kNumCrossoverBands> chunks_;
  int frames_;
};

/// Splits a stereo signal into three fourth-order Linkwitz-Riley bands, whose sum is the input through an all-pass.
class DistCrossover {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, double glideSeconds = 0.05);

  // Audio thread.
  /// The next frequencies are taken at once; later ones glide.
  void Clear();
  void Split(float lowHz, float highHz, StereoSpan input, BandChunks& bands);

  // Any thread.
  /// The two frequencies that Split splits at when asked for these.
  static std::pair<float, float> SplitFrequencies(float lowHz, float highHz);

 private:
  /// Every band of either channel is a lane of four sections in series.
  struct LaneSection {
    Float8 b0, b1, b2, a1, a2;
  };
  static constexpr int kSections = 4;

  void UpdateCoefficients(float lowHz, float highHz);

  double sampleRate_ = 48000;
  SmoothedHz lowHz_, highHz_;
  bool isTuned_ = false;
  std::array<LaneSection, kSections> sections_{};
  std::array<BiquadState<Float8>, kSections> states_{};
};

}  // namespace kvnode
