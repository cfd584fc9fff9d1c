#pragma once

#include <array>
#include <vector>

#include "dsp/fft.h"
#include "dsp/float8.h"
#include "model/impulse_response.h"

namespace kvnode {

/// The convolution works in blocks of this many samples, which is also its latency.
inline constexpr int kConvolverBlock = 512;

/// The spectrum of two blocks: all real parts, then all imaginary parts, each padded to whole lanes.
struct BlockSpectrum {
  static constexpr int kBins = kConvolverBlock + 1;
  static constexpr int kPaddedBins = kConvolverBlock + kLanes;
  static constexpr int kFloats = 2 * kPaddedBins;

  /// Fills `kFloats` floats from two blocks of signal.
  static void Transform(const Fft& fft, const float* signal, float* spectrum, float scale = 1);
};

/// The most blocks that an impulse can fill: 1.37 seconds.
int MaxImpulsePartitions(double sampleRate);

/// An impulse response as convolvers read it: at the engine's rate, at a standard loudness, cut into blocks and
/// transformed. It never changes, so any number of convolvers share one.
class ImpulseSpectrum {
 public:
  // Not on the audio thread.
  ImpulseSpectrum(const ImpulseResponse& response, double sampleRate);

  // Any thread.
  int PartitionCount() const { return static_cast<int>(channels_[0].size() / BlockSpectrum::kFloats); }
  const float* Partition(int channel, int index) const { return &channels_[channel][index * BlockSpectrum::kFloats]; }
  /// How long a convolver goes on sounding after its input has stopped.
  int TailFrames() const { return (PartitionCount() + 1) * kConvolverBlock; }

 private:
  std::array<std::vector<float>, 2> channels_;
};

}  // namespace kvnode
