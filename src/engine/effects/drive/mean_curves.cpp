/*
 * Averages a clip curve over the step between neighbouring inputs, mostly by dividing the
 * difference of its antiderivative by the step. MeanOverSteps picks the way for each curve: tanh
 * sums and sines run eight steps at a time in single precision, while the curves with an area
 * function run one by one in double. Very short steps get a form of their own, because there the
 * quotient loses its digits or becomes 0 / 0.
 */
#include "engine/effects/drive/mean_curves.h"

#include "dsp/fast_math.h"
#include "dsp/float8.h"
#include "engine/effects/drive/clip_curves.h"

namespace kvnode {
namespace {

/// atanh(z) / z, to single precision for |z| up to 0.47.
Float8 AtanhOverArgument(Float8 z) {
  // Sums the series 1 + z^2/3 + z^4/5 + ... from its smallest term, 1/17, inwards. Both callers
  // stay within the range: LogTwoCosh passes at most 1/3, and MeanTanh uses the result where the
  // half step is at most 0.5, whose tanh is 0.462.
  const Float8 square = z * z;
  Float8 sum = 0.0f;
#pragma GCC unroll 9
  for (int power = 17; power > 0; power -= 2) sum = sum * square + 1 / static_cast<float>(power);
  return sum;
}

/// ln cosh x + ln 2.
Float8 LogTwoCosh(Float8 x) {
  // Uses ln(1 + d) = 2 atanh(d / (d + 2)) with d = exp(-2|x|), so a large x never goes through a
  // huge cosh. At x = 0, z is 1/3 and the result is ln 2.
  const Float8 decay = Exp<Float8>(-2.0f * Abs(x)), z = decay / (decay + 2.0f);
  return Abs(x) + 2.0f * z * AtanhOverArgument(z);
}

/// Over a short step the difference of the antiderivatives drowns in rounding, so there it is written without one:
/// ln cosh(m + h) - ln cosh(m - h) = 2 atanh(tanh m * tanh h).
Float8 MeanTanh(Float8 from, Float8 to) {
  constexpr float kLongestShortHalf = 0.5f, kShortestHalf = 1e-6f;
  // The mean is the same in either direction, so the sign of the step can go. The lower limit
  // avoids 0 / 0: for equal ends the quotient comes out as tanh of that point.
  const Float8 half = Max(0.5f * Abs(to - from), kShortestHalf);
  const Float8 product = FastTanh<Float8>(0.5f * (from + to)) * FastTanh(half);
  const Float8 overShortStep = product * AtanhOverArgument(product) / half;
  const Mask8 isShort = half <= kLongestShortHalf;
  // The logarithms are worked out only if some lane has a long step. A lane with equal ends then
  // divides 0 by 0 in the long form, but Select takes its short form.
  if (All(isShort)) return overShortStep;
  return Select(isShort, overShortStep, (LogTwoCosh(to) - LogTwoCosh(from)) / (to - from));
}

Float8 MeanSumOfTanh(std::span<const TanhTerm> terms, Float8 from, Float8 to) {
  Float8 sum = 0.0f;
  // Stretching the axis by a factor leaves a mean unchanged, so the mean of tanh(scale * x) is
  // that of tanh between the scaled ends.
  for (const TanhTerm& term : terms) sum += term.weight * MeanTanh(term.scale * from, term.scale * to);
  return sum;
}

/// The mean of sin(2 pi x), which is its value in the middle times a sinc of the step.
Float8 MeanSine(Float8 from, Float8 to) {
  constexpr float kShortestHalf = 1e-6f;
  const Float8 half = Max(0.5f * Abs(to - from), kShortestHalf);
  return SinCycles<Float8>(0.5f * (from + to)) * SinCycles(half) / (kTwoPi * half);
}

template <class Mean>
void EightStepsAtOnce(const float* input, float* output, int steps, Mean mean) {
  // The last round may run past the end: with 4 steps it still reads input[0] to input[8] and
  // writes output[0] to output[7]. This is what the padding is for.
  for (int i = 0; i < steps; i += kMeanCurvePadding)
    mean(Float8::Load(input + i), Float8::Load(input + i + 1)).Store(output + i);
}

// Antiderivatives, in double precision because their differences over short steps are wanted.

double SoftClipArea(double x) { return std::fabs(x) - std::log1p(std::fabs(x)); }
double HardClipArea(double x) { return std::fabs(x) <= 1 ? x * x / 2 : std::fabs(x) - 0.5; }
// The pieces of an area must meet, as a step may cross the join. Here both give 0.9375 at 1.5.
double CubicArea(double x) { return std::fabs(x) <= 1.5 ? x * x * (0.5 - x * x / 27) : std::fabs(x) - 0.5625; }

double TriangleFoldArea(double x) {
  // The place within a period of 4, counted from x = -1. The wave rises until 2 and falls until 4,
  // and its area is 0 at 0, 2 and 4, so whole periods cancel and need no counting.
  const double place = (x + 1) - 4 * std::floor((x + 1) / 4);
  return place < 2 ? place * (place / 2 - 1) : place * (3 - place / 2) - 4;
}

double TapeArea(double x) {
  const double scaled = std::fabs(kTapeScale * x), decay = std::exp(-2 * scaled);
  const double tanh = (1 - decay) / (1 + decay), logTwoCosh = scaled + std::log1p(decay);
  // The derivative of tanh^2 / 2 is tanh - tanh^3, so the two terms together belong to the curve
  // tanh - kTapeCube * tanh^3. The extra ln 2 drops out of every difference.
  return double{kTapeLevel} / kTapeScale * ((1.0 - kTapeCube) * logTwoCosh + kTapeCube / 2.0 * tanh * tanh);
}

template <double (*Area)(double)>
void MeanFromArea(ClipType type, const float* input, float* output, int steps) {
  constexpr double kShortestStep = 1e-5;
  double areaBefore = Area(input[0]);
  for (int i = 0; i < steps; ++i) {
    const double area = Area(input[i + 1]), step = double{input[i + 1]} - input[i];
    output[i] = std::fabs(step) < kShortestStep ? DistortionShape(type, 0.5f * (input[i] + input[i + 1]), 1)
                                                : static_cast<float>((area - areaBefore) / step);
    areaBefore = area;
  }
}

}  // namespace

void MeanOverSteps(ClipType type, const float* input, float* output, int steps, float levels) {
  switch (type) {
    case ClipType::Tanh:
    case ClipType::FibTanh:
    case ClipType::FibStack:
      return EightStepsAtOnce(input, output, steps,
                              [terms = TanhTermsOf(type)](Float8 a, Float8 b) { return MeanSumOfTanh(terms, a, b); });
    // MeanSine counts in cycles, so halving the ends gives sin(pi x), here divided by pi; the
    // quarter below gives sin(pi x / 2).
    case ClipType::Fold:
      return EightStepsAtOnce(input, output, steps,
                              [](Float8 a, Float8 b) { return MeanSine(0.5f * a, 0.5f * b) / kPi; });
    case ClipType::SinFold:
      return EightStepsAtOnce(input, output, steps, [](Float8 a, Float8 b) { return MeanSine(0.25f * a, 0.25f * b); });
    case ClipType::SoftClip: return MeanFromArea<SoftClipArea>(type, input, output, steps);
    case ClipType::HardClip: return MeanFromArea<HardClipArea>(type, input, output, steps);
    case ClipType::Cubic: return MeanFromArea<CubicArea>(type, input, output, steps);
    case ClipType::TriFold: return MeanFromArea<TriangleFoldArea>(type, input, output, steps);
    case ClipType::Tape: return MeanFromArea<TapeArea>(type, input, output, steps);
    default:
      for (int i = 0; i < steps; ++i) output[i] = DistortionShape(type, input[i + 1], levels);
  }
}

double LogCosh(double x) { return std::fabs(x) + std::log1p(std::exp(-2 * std::fabs(x))) - std::numbers::ln2; }

}  // namespace kvnode
