#pragma once

#include <span>

#include "dsp/half_band.h"
#include "dsp/xorshift.h"
#include "engine/effects/drive/drive_settings.h"
#include "engine/effects/glide.h"

namespace kvnode {

/// One channel's way through a clip curve at one, two or four times the sample rate.
///
/// The bias is added, and the offset it causes taken away again, at the raised rate: the rate converters never see
/// either, so silence stays silent from the first sample.
class Shaper {
 public:
  /// `factor` is 1, 2 or 4.
  void Start(ClipType type, int factor, float bias, std::uint32_t ditherSeed);
  /// Shapes at most one chunk in place. `levels` is the resolution of the Bitcrush type.
  void Process(std::span<float> samples, const ChunkRamp& bias, float levels);

 private:
  void Upsample(std::span<const float> samples, float* fast);
  void Downsample(const float* fast, std::span<float> samples);
  void AddTapeFeedback(std::span<float> fast);
  void Crush(const float* fast, std::span<float> shaped, float levels);
  void RemoveOffsetAndDroop(std::span<float> shaped, const ChunkRamp& offset);
  /// What enters the curve when the input is silent.
  float RestingInput(float bias) const;

  ClipType type_ = ClipType::Tanh;
  int factor_ = 1;
  HalfBandUp<> up_;
  HalfBandUp<float, kShortHalfbandCoefs> upAgain_;
  HalfBandDown<float, kShortHalfbandCoefs> downFirst_;
  HalfBandDown<> down_;
  float lastInput_ = 0, lastOutput_ = 0;
  float tapeFeedback_ = 0;
  Xorshift32 dither_;
};

}  // namespace kvnode
