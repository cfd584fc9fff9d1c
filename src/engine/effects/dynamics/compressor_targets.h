#pragma once

#include "engine/effects/dynamics/dynamics_settings.h"

namespace kvnode {

/// The choices of a compressor unit that change by a crossfade.
struct CompressorMode {
  CompTopology topology = CompTopology::Downward;
  CompVintage vintage = CompVintage::Clean;
  bool midSide = false;

  bool operator==(const CompressorMode&) const = default;
};

/// The static curve from level to gain.
struct CompressorCurve {
  float thresholdDb, ratio, kneeDb;
  float upwardThresholdDb, upwardRatio, upwardCapDb;
  float rangeDb;  ///< The deepest reduction; 0 is unlimited.
};

/// What one unit is asked to do, all within range.
struct CompressorTargets {
  CompressorMode mode;
  CompressorCurve curve;
  float attackMs, releaseMs;
  bool autoRelease;
  CompDetector detector;
  float sidechainHighPassHz, stereoLink;
  bool autoMakeup;
  float makeupDb, mix;
};

/// The targets of the single-band compressor, with the sacred preset applied.
CompressorTargets SingleBandTargets(const CompressorSettings& settings);
/// The targets of one of three bands, which leave make-up and mix to their sum.
CompressorTargets BandTargets(const CompressorSettings& settings, int band);

}  // namespace kvnode
