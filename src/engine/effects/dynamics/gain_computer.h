#pragma once

#include "dsp/fast_math.h"
#include "engine/effects/dynamics/compressor_targets.h"

// The compressor's static laws. All levels and gains are in dB; a negative gain is a reduction.
namespace kvnode {

/// What a detector reports. Only the Power detector's three differ.
struct DetectedLevel {
  float db;
  float aboveDb;  ///< Never under the threshold, so it rises from there at once.
  float belowDb;  ///< Never over the upward threshold, so it falls from there at once.
};

inline float FastDbToGain(float db) { return FastExp2(db * 0.1660964f); }

inline bool IsRangeLimited(float rangeDb) { return rangeDb < -0.01f; }

/// max(x, 0) with its corner rounded over the width of the knee.
inline float SoftExcess(float x, float kneeDb) {
  if (2 * x <= -kneeDb) return 0;
  if (2 * x >= kneeDb) return x;
  const float intoKnee = x + kneeDb / 2;
  return intoKnee * intoKnee / (2 * kneeDb);
}

inline float UpDownGainDb(const CompressorCurve& curve, const DetectedLevel& level) {
  constexpr float kDeepestExpansionDb = -30;
  const float halfKnee = curve.kneeDb / 2;
  const float over = (level.aboveDb - curve.thresholdDb >= halfKnee ? level.aboveDb : level.db) - curve.thresholdDb;
  if (over >= -halfKnee) return (1 / curve.ratio - 1) * SoftExcess(over, curve.kneeDb);
  const float under = Min(curve.upwardThresholdDb, curve.thresholdDb - halfKnee) - level.belowDb;
  return Clamp(Max(under, 0.0f) * curve.upwardRatio, kDeepestExpansionDb, curve.upwardCapDb);
}

inline float CompressorGainDb(CompTopology topology, const CompressorCurve& curve, const DetectedLevel& level) {
  const float slope = 1 - 1 / curve.ratio;
  if (topology == CompTopology::Upward)
    return Min(slope * SoftExcess(curve.thresholdDb - level.db, curve.kneeDb), curve.upwardCapDb);
  const float db = topology == CompTopology::UpDown ? UpDownGainDb(curve, level)
                                                    : -slope * SoftExcess(level.db - curve.thresholdDb, curve.kneeDb);
  return IsRangeLimited(curve.rangeDb) ? Max(db, curve.rangeDb) : db;
}

/// The reduction of a full-scale signal, taking a ratio of 1 as a little more.
inline float FullScaleReductionDb(float thresholdDb, float ratio) { return -thresholdDb * (1 - 1 / Max(ratio, 1.01f)); }

/// Half of that reduction, as far as the range lets it happen. The other topologies add level by themselves.
inline float AutoMakeupDb(CompTopology topology, float fullScaleReductionDb, float rangeDb) {
  if (topology != CompTopology::Downward) return 0;
  return 0.5f * (IsRangeLimited(rangeDb) ? Min(fullScaleReductionDb, -rangeDb) : fullScaleReductionDb);
}

}  // namespace kvnode
