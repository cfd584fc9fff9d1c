#pragma once

#include "engine/filters/filter_shape.h"

// How the resonance knob (0..1) and the drive knob become the models' own values.
namespace kvnode {

/// Below this a drive is off.
inline constexpr float kLeastFilterDrive = 1e-4f;

/// 0.7..12, and back.
float CurveToQ(float resonance);
float NormalizedResonance(float q);

/// The SVF's Q, 0.5..25.
float ResonanceToQ(float resonance, float emphasis);
/// The "Smooth" model's Q, 0.5..6.
float SmoothQ(float resonance);
/// A ladder's feedback, 0..4.1; at 24 dB it rises sooner.
float DriveCurve(float resonance, bool curved);
/// The drive that is left once the resonance has added its own level.
float FilterDriveCompensation(FilterModel model, float drive, float resonance);
/// How much of the driven signal is heard in each lane, 0..1.
Float8 DriveBlend(const FilterShape& shape);

}  // namespace kvnode
