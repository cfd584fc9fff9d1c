#pragma once

#include "dsp/one_pole.h"
#include "dsp/svf.h"
#include "engine/effects/drive/shaper.h"

namespace kvnode {

/// The choices of a distortion unit that would click if they changed in mid-sound.
struct DistortionMode {
  ClipType type = ClipType::Tanh;
  int oversamplingFactor = 1;
  DistFilterType filter = DistFilterType::None;
  bool filterPre = false;
  bool midSide = false;
  bool safePeak = false;

  bool operator==(const DistortionMode&) const = default;
};

/// The values for one chunk, which both channels share.
struct DistortionChunk {
  ChunkRamp driveGain, bias, toneCoefficient, toneAmount, filterBlend;
  float emphasisCoefficient;  ///< Of the low-pass inside the high shelf.
  float emphasisGain;
  float levels;
  SvfTuning filter;
};

/// The wet path of one channel: emphasis, drive, rumble filter, curve, DC blocker, tone, and the resonant filter before
/// the curve or at the end.
class DistortionChannel {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate, std::uint32_t ditherSeed);

  // Audio thread.
  void Start(const DistortionMode& mode, float bias);
  /// Clears only what the change makes meaningless.
  void Switch(const DistortionMode& mode, float bias);
  void Process(const DistortionChunk& chunk, std::span<float> samples);

 private:
  void Drive(const DistortionChunk& chunk, std::span<float> samples);
  void BlockDcAndTone(const DistortionChunk& chunk, std::span<float> samples);
  void Filter(const DistortionChunk& chunk, std::span<float> samples);

  std::uint32_t ditherSeed_ = 1;
  SvfTuning rumbleTuning_;
  float dcPole_ = 0;

  DistortionMode mode_;
  float emphasisState_ = 0, rumbleState_ = 0;
  SvfSection<> rumble_, filter_;
  Shaper shaper_;
  DcBlocker<> dcBlocker_;
  OnePole<> tone_;
};

/// Delays a dry channel by exactly as much as the rate converters delay the wet one: whole samples and an all-pass.
class OversamplingDelay {
 public:
  void Reset() { *this = {}; }
  void Process(int oversamplingFactor, std::span<float> samples);

 private:
  static constexpr unsigned kSize = 8;

  std::array<float, kSize> ring_{};
  unsigned written_ = 0;
  float lastOutput_ = 0;
};

/// The coefficient of a trapezoidal one-pole low-pass whose g is tan(pi * cutoff / rate).
inline float TrapezoidalCoefficient(float g) { return g / (1 + g); }

}  // namespace kvnode
