#include "engine/filters/svf_bank8.h"

#include <algorithm>
#include <utility>

#include "dsp/one_pole.h"
#include "engine/filters/filter_laws.h"

namespace kvnode {
namespace {

constexpr float kLowestSmoothHz = 20, kLowestSmoothQ = 0.8f;
/// The drive's saturation comes and goes as smoothly as the drive itself glides.
constexpr double kBlendGlideSeconds = 0.002;
/// Below this rate the glide keeps the length in samples that it has here, so that it never jumps in a few samples.
constexpr double kLowestGlideRate = 8000;

}  // namespace

float SvfQOf(const FilterShape& shape, float resonance) {
  switch (shape.model) {
    case FilterModel::Svf2x: return CurveToRange(resonance);
    case FilterModel::Smooth: return Max(SmoothQ(resonance), kLowestSmoothQ);
    case FilterModel::Morph: return CurveToQ(resonance);
    default: return ResonanceToQ(resonance, shape.emphasis);
  }
}

float SaturationGlideCoefficient(double sampleRate) {
  return OnePoleCoefficient(kBlendGlideSeconds, std::max(sampleRate, kLowestGlideRate));
}

SvfWeights SvfWeightsOf(const FilterShape& shape) {
  if (shape.model == FilterModel::Morph) {
    const float side = 2 * Clamp01(shape.svfMorph) - 1;
    return {Max(-side, 0), Sqrt(1 - side * side), Max(side, 0)};
  }
  // By response. The Smooth model has a band-pass for its peak, and a notch for its all-pass.
  constexpr SvfWeights kPlain[] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, 1, -1}};
  constexpr SvfWeights kSmooth[] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 1}, {0, 1, 0}, {1, 0, 1}};
  return (shape.model == FilterModel::Smooth ? kSmooth : kPlain)[static_cast<int>(shape.response)];
}

void SvfBank8::Configure(const FilterShape& shape) {
  rate_ = shape.sampleRate;
  lowestHz_ = shape.model == FilterModel::Smooth ? kLowestSmoothHz : kLowestFilterHz;
  softKnee_ = shape.model == FilterModel::Svf2x;
  slope24_ = shape.slope24 || softKnee_;
  weights_ = SvfWeightsOf(shape);
  damping_ = EachLane(shape.resonance, [&](float resonance) { return 1 / SvfQOf(shape, resonance); });

  const Float8 drive = Float8::Load(shape.drive.data()), push = 1.0f + 2.0f * drive;
  const bool blends = shape.model == FilterModel::Svf || softKnee_;
  saturationGain_ = 0.65f * push;
  saturationMakeUp_ = 1.538f / push;
  blendTarget_ = blends ? DriveBlend(shape) : Select(drive > kLeastFilterDrive, 1.0f, 0.0f);
  if (!std::exchange(configured_, true)) saturationBlend_ = blendTarget_;
  blendGlide_ = SaturationGlideCoefficient(rate_);
  blendMoves_ = Any(saturationBlend_ != blendTarget_);
  saturates_ = Any((blendTarget_ > 0.0f) | (saturationBlend_ > 0.0f));
}

}  // namespace kvnode
