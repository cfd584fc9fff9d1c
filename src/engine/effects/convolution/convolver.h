#pragma once

#include <array>

#include "dsp/large_buffer.h"
#include "dsp/stereo_span.h"
#include "engine/effects/convolution/impulse_spectrum.h"

namespace kvnode {

/// What a convolver gives besides its wet part.
enum class ConvolverRole {
  Insert,  ///< Its dry input, in step with the wet part while that is there: it stands in the signal's way.
  Layer,   ///< Nothing: its output is added to a sound that holds the dry input already.
};

/// Convolves each channel with its side of an impulse response, in uniform partitions. While it works, the wet and the
/// dry part of its output are both kConvolverBlock samples late.
class Convolver {
 public:
  explicit Convolver(ConvolverRole role = ConvolverRole::Insert) : passesDry_(role == ConvolverRole::Insert) {}

  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.

  /// Forgets all input, at little cost. The next Process takes its mix without a fade.
  void Reset();
  /// Works in place on any length. With no impulse, or once a `mix` of 0 has faded in, the audio stays untouched, or
  /// becomes silence in a layer. The impulse is not kept, and may be another at every call.
  void Process(const ImpulseSpectrum* impulse, float mix, StereoSpan audio);

 private:
  struct Channel {
    LargeBuffer history;                             ///< The spectra of past input, a ring.
    std::array<float, 2 * kConvolverBlock> input{};  ///< The previous block, then the current one.
    std::array<float, kConvolverBlock> output{};
    std::array<float, BlockSpectrum::kFloats> sum{};
  };

  void Empty();
  void Exchange(float mix, StereoSpan audio);
  void SumOlderPartitions(const ImpulseSpectrum& impulse);
  void FinishBlock(const ImpulseSpectrum& impulse);
  float* History(int channel, int blocksAgo);

  Fft fft_;
  std::array<Channel, 2> channels_;
  int capacity_ = 1;      ///< Of the history, in blocks.
  int newest_ = 0;        ///< The place of the current block in the history.
  int pastBlocks_ = 0;    ///< How many blocks before it are valid.
  int summedBlocks_ = 0;  ///< How many of those the sums already hold.
  int position_ = 0;      ///< In the current block.
  bool hasOutput_ = false;
  bool isEmpty_ = true;
  bool takesMixAtOnce_ = true;
  bool passesDry_;
  float fadeCoefficient_ = 1;
  float wetGain_ = 0;
  float delayedDryShare_ = 0;
};

}  // namespace kvnode
