#pragma once

#include "dsp/stereo_span.h"
#include "engine/effects/dynamics/level_detector.h"
#include "engine/effects/glide.h"

namespace kvnode {

/// One stereo compressor in one mode. It holds no buffers, so a copy can go on in the old mode during a crossfade.
class Compressor {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  /// The detector starts from the level of the whole next chunk when `inMidSound`, else from its first sample.
  void Start(const CompressorTargets& targets, bool inMidSound);
  void SetMode(const CompressorMode& mode);
  /// Compresses at most one chunk by the level of `key`, which may be the audio itself, and returns the largest
  /// reduction in dB. The mode of the targets is not looked at.
  float Process(const CompressorTargets& targets, StereoSpan key, StereoSpan audio);

  const CompressorMode& Mode() const { return mode_; }
  float Mix() const { return mix_.Value(); }

 private:
  /// The values for one chunk.
  struct Chunk {
    DetectorTiming timing;
    CompressorCurve curve;
    float link, makeupGain, gainRate, saturation;
    ChunkRamp mix;
  };

  struct Channel {
    OnePole<> keyLowPass;
    LevelDetector detector;
    float gain = 1;
  };

  Chunk NextChunk(const CompressorTargets& targets, int frames);
  void FilterKey(float highPassHz, StereoSpan key);
  void PrimeDetectors(const Chunk& chunk, StereoSpan key);
  float Compress(const Chunk& chunk, StereoSpan key, StereoSpan audio);

  double sampleRate_ = 48000;
  float rmsRate_ = 1, slowestGainRate_ = 1;

  CompressorMode mode_;
  CompDetector detector_ = CompDetector::Peak;
  Smoothed thresholdDb_, ratio_, kneeDb_, makeupDb_, mix_;
  std::array<Channel, 2> channels_;
  int primingFrames_ = 0;  ///< Above 0 while the detectors and gains are still to be primed.
};

}  // namespace kvnode
