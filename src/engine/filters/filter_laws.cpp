/*
 * Maps the resonance and drive knobs to Q, feedback and drive amounts by formulas that keep no
 * state. DriveBlend alone works on a whole set of lanes at once.
 */
#include "engine/filters/filter_laws.h"

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr float kFlatQ = 0.7f, kQRange = 11.3f;
/// The resonance at which the SVF would lose all damping.
constexpr float kSvfSingingPoint = 0.86f;
constexpr float kHighestSvfQ = 25;
constexpr float kDriveFadeRange = 0.1f;

}  // namespace

float CurveToQ(float resonance) { return kFlatQ + kQRange * std::pow(Clamp01(resonance), 3.0f); }
float NormalizedResonance(float q) { return std::cbrt(Clamp01((q - kFlatQ) / kQRange)); }

float ResonanceToQ(float resonance, float emphasis) {
  const float undamping = Sqrt(Clamp01(resonance) / kSvfSingingPoint) * (1 + Clamp01(emphasis) * 2 / 3);
  // The floor of 0.02 under the damping caps the Q at 25 and rules out a division by zero. A
  // resonance of 0.215 gives an undamping of 0.5 and so a Q of 1; full emphasis makes that 5/6 and
  // 3.
  return 0.5f / Max(1 - undamping, 0.5f / kHighestSvfQ);
}

float SmoothQ(float resonance) { return 0.5f + 5.5f * std::sin(Clamp01(resonance) * kPi / 2); }

float DriveCurve(float resonance, bool curved) {
  return 4.1f * (curved ? 1 - std::pow(1 - Clamp01(resonance), 1.8888f) : Clamp01(resonance));
}

float FilterDriveCompensation(FilterModel model, float drive, float resonance) {
  if (model == FilterModel::Ladder || model == FilterModel::Diode) return drive;
  const float rise =
      model == FilterModel::Svf ? Min(Sqrt(resonance / kSvfSingingPoint), 1) : resonance * resonance * resonance;
  // Once the rise is 1, as for the SVF from a resonance of 0.86 upwards, a third of the drive is
  // left.
  return drive / (2 * rise + 1);
}

Float8 DriveBlend(const FilterShape& shape) {
  const Float8 drive = Float8::Load(shape.drive.data());
  return Select(drive > kLeastFilterDrive, shape.driveFadesIn ? SmoothStep(Clamp01(drive / kDriveFadeRange)) : 1.0f,
                0.0f);
}

}  // namespace kvnode
