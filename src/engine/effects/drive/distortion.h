#pragma once

#include "engine/effects/drive/distortion_channel.h"
#include "engine/effects/drive/safe_peak.h"
#include "engine/effects/faded_switch.h"

namespace kvnode {

/// What one unit is asked to do, all within range.
struct DistortionTargets {
  DistortionMode mode;
  float drive, mix, bias, toneHz;
  float filterHz, filterQ, filterBlend;
  bool autoGain;
};

/// One stereo distortion unit: the whole effect in single-band mode, one band of it otherwise.
class Distortion {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  void Start(const DistortionTargets& targets);
  /// At most one chunk.
  void Process(const DistortionTargets& targets, StereoSpan audio);

  float Mix() const { return mix_.Value(); }
  float AutoGain() const { return autoGain_.Value(); }
  const DistortionMode& Mode() const { return mode_.Current(); }

 private:
  DistortionChunk NextChunk(const DistortionTargets& targets, int frames);
  void ProcessInOneMode(const DistortionTargets& targets, StereoSpan audio);
  void MatchLevel(bool on, StereoSpan input, StereoSpan wet);

  double sampleRate_ = 48000;
  FadedSwitch<DistortionMode> mode_;
  Smoothed drive_, mix_, bias_, filterQ_, filterBlend_, autoGain_;
  SmoothedHz toneHz_, filterHz_;
  std::array<DistortionChannel, 2> channels_;
  std::array<OversamplingDelay, 2> dryDelays_;
  SafePeak safePeak_;
};

}  // namespace kvnode
