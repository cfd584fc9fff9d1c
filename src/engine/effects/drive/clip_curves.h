#pragma once

#include <optional>
#include <span>

#include "engine/effects/drive/drive_settings.h"

// The static side of the distortion. Pure, so the editor draws the very curves that are heard.
namespace kvnode {

/// The transfer curve of a clip type. `levels`, the quantiser's steps from 0 to 1, matters only to Bitcrush.
float DistortionShape(ClipType type, float x, float levels);

/// The gain ahead of the curve for a drive of -1..1.
float DistortionDriveGain(float drive);

/// One term, weight * tanh(scale * x), of the curves that are sums of such terms.
struct TanhTerm {
  float scale, weight;
};

/// Empty for the other types.
std::span<const TanhTerm> TanhTermsOf(ClipType type);

/// The Tape curve is kTapeLevel * (t - kTapeCube * t³) with t = tanh(kTapeScale * x).
inline constexpr float kTapeScale = 1.176471f, kTapeLevel = 0.85f, kTapeCube = 0.1f;

/// The settings that a sacred family fixes.
struct DistVoicing {
  ClipType type;
  float bias;
  float toneHz;
};

/// Nothing for Classic, which leaves them to their knobs.
std::optional<DistVoicing> DistSacredPreset(DistSacred family);

}  // namespace kvnode
