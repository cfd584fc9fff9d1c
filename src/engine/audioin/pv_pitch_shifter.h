#pragma once

#include "dsp/delay_line.h"
#include "dsp/smoothed.h"
#include "engine/audioin/delayed_fade_in.h"
#include "engine/audioin/overlap_add_ring.h"
#include "engine/audioin/spectral_envelope.h"

namespace kvnode {

/// A phase vocoder that shifts the input's pitch and, apart from it, its formants. Upward shifts move each peak with
/// its skirts and keep their phases locked; downward shifts resample the bins.
class PvPitchShifter final : public InputMode {
 public:
  void Prepare(double sampleRate) override;
  void Reset() override;
  void Process(const InputBlock& block) override;
  int Latency() const override { return fft_.Size(); }

 private:
  struct Peak {
    int bin;
    float rotation;  ///< Radians by which the phases around it have been turned so far.
  };

  int Hop() const { return fft_.Size() / 4; }
  void RunFrame(const PvShiftSettings& settings);
  void AnalyseFrame();
  void KeepPitch();
  void ShiftUp(float ratio);
  void FindPeaks(float ratio);
  void ShiftDown(float ratio);
  void RestoreEnergy();
  /// The gain that takes a bin's envelope off it and gives it the shifted envelope of the place it goes to.
  float Reshaped(float sourceBin, int targetBin) const {
    return envelope_.Transfer(sourceBin, targetBin / formantRatio_);
  }

  Fft fft_;
  DelayLine input_;
  OverlapAddRing output_;
  SpectralEnvelope envelope_;
  DelayedFadeIn fadeIn_;
  Smoothed mix_;
  std::vector<float> window_, frame_;
  std::vector<Fft::Bin> analysed_, synthesised_;
  std::vector<float> magnitudes_, phases_, synthesisPhases_;
  std::vector<float> advances_;  ///< The true phase advance of each bin over a hop, in radians.
  std::vector<Peak> peaks_, previousPeaks_;
  float formantRatio_ = 1, gain_ = 1;
  int sinceFrame_ = 0;
};

}  // namespace kvnode
