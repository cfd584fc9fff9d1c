#pragma once

#include <algorithm>
#include <array>

#include "base/relaxed.h"
#include "model/effects/fx_id.h"
#include "model/grain_display.h"

namespace kvnode {

/// The levels of an analyser (linear, 0..1). Reading them is what keeps the analyser running.
template <int kBands>
class PolledSpectrum {
 public:
  // Editor thread.
  /// 0 for a band that does not exist.
  float Read(int band) {
    wasRead_ = true;
    return band >= 0 && band < kBands ? levels_[band].Get() : 0;
  }

  // Audio thread.
  /// Lets `samples` pass. False once the levels have not been read for a second, and at least 8000 samples.
  bool IsWatched(int samples, double sampleRate) {
    constexpr double kFewestUnreadSamples = 8000;
    if (wasRead_ && wasRead_.Exchange(false)) unreadSamples_ = 0;
    if (unreadSamples_ >= std::max(sampleRate, kFewestUnreadSamples)) return false;
    unreadSamples_ += samples;
    return true;
  }
  void Publish(int band, float level) { levels_[band] = level; }
  void Clear() { levels_.fill(0.0f); }

 private:
  std::array<Relaxed<float>, kBands> levels_;
  Relaxed<bool> wasRead_;
  int unreadSamples_ = 0;
};

/// Evenly spaced in pitch from 20 Hz to 20 kHz.
inline constexpr int kFineSpectrumBands = 256;
using FineSpectrum = PolledSpectrum<kFineSpectrumBands>;

/// Evenly spaced in pitch from 60 Hz to 18 kHz.
inline constexpr int kCoarseSpectrumBands = 32;
using CoarseSpectrum = PolledSpectrum<kCoarseSpectrumBands>;

/// What one rack shows of itself. The audio thread writes, the editor reads; a resting effect reads 0.
struct FxMeters {
  std::array<Relaxed<float>, kNumFx> slotPeaks;  ///< Linear, by FxIndex.
  Relaxed<float> limiterReductionDb;             ///< 0 or more
  GrainDisplay grains;                           ///< Of the granular effect.
  FineSpectrum spectrum;                         ///< Only the master rack fills it.

  // Of three values, a single-band effect uses the first.
  std::array<Relaxed<float>, 3> distortionGainDb;  ///< 0..24
  Relaxed<float> distortionAutoGainDb;
  CoarseSpectrum distortionSpectrum;  ///< Of its output.
  std::array<Relaxed<float>, 3> compressorReductionDb;
  /// The thresholds that it runs with, modulated: of its three bands, or of its one band three times.
  std::array<Relaxed<float>, 3> compressorThresholdDb;
  std::array<Relaxed<float>, 2> compressorSplitHz;  ///< Low and high, as its crossover takes them.
  CoarseSpectrum compressorSpectrum;                ///< Of its input.
  Relaxed<float> gateReductionDb;                   ///< 0..120
};

}  // namespace kvnode
