/*
 * Maps one sample to one output through a curve chosen by type, with no state kept between calls.
 * The tanh types share one path, in which TanhTermsOf supplies a table of terms and SumOfTanh adds
 * them up; the other types have a formula each. The drive gain is not applied here, so a caller
 * scales the sample before it asks for the shape.
 */
#include "engine/effects/drive/clip_curves.h"

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr float kFullDriveDb = 30;

/// A curve made of tanh at several multiples of a base scale, each divided by its multiple. It saturates at 1.
template <std::size_t kCount>
constexpr std::array<TanhTerm, kCount> TanhStack(float baseScale, float level, const float (&multiples)[kCount]) {
  std::array<TanhTerm, kCount> terms{};
  // The multiple cancels out of scale * weight, so each term adds the same slope at zero,
  // baseScale * level.
  for (std::size_t i = 0; i < kCount; ++i) terms[i] = {baseScale * multiples[i], level / multiples[i]};
  return terms;
}

constexpr auto kPlainTanh = TanhStack(1, 1, {1.0f});
constexpr auto kGoldenTanh = TanhStack(0.559f, 0.44722718f, {1.0f, 1.618034f, 2.6180341f, 4.2360682f});
// The level is 1 over the sum of the reciprocals, 1 + 1/2 + 1/3 + 1/5 + 1/8 = 2.1583, so that the
// weights add up to 1. The slope at zero is 5 * 0.43167 * 0.46332 = 1.
constexpr auto kFibonacciTanh = TanhStack(0.43166661f, 0.46332052f, {1.0f, 2.0f, 3.0f, 5.0f, 8.0f});

float SumOfTanh(std::span<const TanhTerm> terms, float x) {
  float sum = 0;
  for (const TanhTerm& term : terms) sum += term.weight * std::tanh(term.scale * x);
  return sum;
}

float Cubic(float x) {
  // The curve reaches 1 at x = 1.5 with a slope of 0, so the clamp leaves no corner there.
  const float e = Clamp(x * (2.0f / 3), -1.0f, 1.0f);
  return 1.5f * e - 0.5f * e * e * e;
}

/// The first, third and ninth Chebyshev polynomials in the ratio 1 : 1/6 : 1/18.
float Tesla369(float x) {
  constexpr float kSumOfWeights = 1 + 1.0f / 6 + 1.0f / 18;
  const auto chebyshev3 = [](float t) { return (4 * t * t - 3) * t; };
  // The third polynomial of itself is the ninth. At zero the slopes add up to 1 - 3/6 + 9/18 = 1.
  const float first = std::tanh(kSumOfWeights * x), third = chebyshev3(first), ninth = chebyshev3(third);
  return (first + third / 6 + ninth / 18) / kSumOfWeights;
}

float Tape(float x) {
  const float t = std::tanh(kTapeScale * x);
  return kTapeLevel * (t - kTapeCube * t * t * t);
}

float TriangleFold(float x) {
  // Floor, unlike truncation, brings negative input into 0..4 as well: -1.5 gives a place of 3.5
  // and an output of -0.5.
  const float place = (x + 1) - 4 * Floor((x + 1) / 4);
  return place < 2 ? place - 1 : 3 - place;
}

}  // namespace

float DistortionShape(ClipType type, float x, float levels) {
  switch (type) {
    case ClipType::Tanh:
    case ClipType::FibTanh:
    case ClipType::FibStack: return SumOfTanh(TanhTermsOf(type), x);
    case ClipType::SoftClip: return x / (Abs(x) + 1);
    case ClipType::HardClip: return Clamp(x, -1.0f, 1.0f);
    case ClipType::Cubic: return Cubic(x);
    case ClipType::Fold: return std::sin(kPi * x) / kPi;
    case ClipType::Bitcrush: return Clamp(std::round(x * levels) / levels, -1.0f, 1.0f);
    case ClipType::Tesla369: return Tesla369(x);
    case ClipType::Tape: return Tape(x);
    case ClipType::SinFold: return std::sin(kPi / 2 * x);
    case ClipType::TriFold: return TriangleFold(x);
  }
  return x;
}

float DistortionDriveGain(float drive) { return DbToGain(kFullDriveDb * Clamp(drive, -1.0f, 1.0f)); }

std::span<const TanhTerm> TanhTermsOf(ClipType type) {
  switch (type) {
    case ClipType::Tanh: return kPlainTanh;
    case ClipType::FibTanh: return kGoldenTanh;
    case ClipType::FibStack: return kFibonacciTanh;
    default: return {};
  }
}

std::optional<DistVoicing> DistSacredPreset(DistSacred family) {
  switch (family) {
    case DistSacred::Fib: return DistVoicing{ClipType::FibStack, 0.13f, 13000};
    case DistSacred::Pi: return DistVoicing{ClipType::Fold, 0, 3142};
    case DistSacred::Phi: return DistVoicing{ClipType::FibTanh, 0.1618f, 16180};
    case DistSacred::Tesla: return DistVoicing{ClipType::Tesla369, 0.09f, 9000};
    default: return std::nullopt;
  }
}

}  // namespace kvnode
