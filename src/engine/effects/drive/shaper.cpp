#include "engine/effects/drive/shaper.h"

#include "dsp/fast_math.h"
#include "engine/effects/drive/clip_curves.h"
#include "engine/effects/drive/mean_curves.h"
#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr int kMostFastSamples = 4 * kFxChunkSize;
constexpr float kTapeFeedback = 0.08f;

/// Taking means averages neighbouring samples, which dulls the treble; a pole near half the rate undoes that.
constexpr float kDroopPole = 0.98f;

float TapeFeedbackOf(float input) { return kTapeFeedback * FastTanh(kTapeScale * input); }

}  // namespace

void Shaper::Start(ClipType type, int factor, float bias, std::uint32_t ditherSeed) {
  *this = {};
  type_ = type;
  factor_ = factor;
  lastInput_ = RestingInput(bias);
  tapeFeedback_ = lastInput_ - bias;
  dither_.state = ditherSeed;
}

float Shaper::RestingInput(float bias) const {
  constexpr int kStepsToSettle = 6;
  float input = bias;
  for (int i = 0; type_ == ClipType::Tape && i < kStepsToSettle; ++i) input = bias + TapeFeedbackOf(input);
  return input;
}

void Shaper::Process(std::span<float> samples, const ChunkRamp& bias, float levels) {
  const int steps = static_cast<int>(samples.size()) * factor_;
  std::array<float, 1 + kMostFastSamples + kMeanCurvePadding> input;
  std::array<float, kMostFastSamples + kMeanCurvePadding> output;
  const auto fast = std::span(input).subspan(1, steps), shaped = std::span(output).first(steps);

  Upsample(samples, fast.data());
  const ChunkRamp fastBias(bias.From(), bias.To(), steps);
  for (int i = 0; i < steps; ++i) fast[i] += fastBias(i);
  if (type_ == ClipType::Tape) AddTapeFeedback(fast);
  input[0] = lastInput_;
  lastInput_ = fast.back();
  std::fill_n(input.begin() + 1 + steps, kMeanCurvePadding, lastInput_);

  if (type_ == ClipType::Bitcrush) {
    Crush(fast.data(), shaped, levels);
  } else {
    MeanOverSteps(type_, input.data(), output.data(), steps, levels);
  }
  const auto offsetOf = [&](float atBias) { return DistortionShape(type_, RestingInput(atBias), levels); };
  RemoveOffsetAndDroop(shaped, bias.Converted(offsetOf, steps));
  Downsample(output.data(), samples);
}

void Shaper::Upsample(std::span<const float> samples, float* fast) {
  const int count = static_cast<int>(samples.size());
  if (factor_ == 1) {
    std::ranges::copy(samples, fast);
  } else if (factor_ == 2) {
    up_.ProcessBlock(samples.data(), fast, count);
  } else {
    std::array<float, 2 * kFxChunkSize> doubled;
    up_.ProcessBlock(samples.data(), doubled.data(), count);
    upAgain_.ProcessBlock(doubled.data(), fast, 2 * count);
  }
}

void Shaper::Downsample(const float* fast, std::span<float> samples) {
  const int count = static_cast<int>(samples.size());
  if (factor_ == 1) {
    std::copy_n(fast, count, samples.begin());
  } else if (factor_ == 2) {
    down_.ProcessBlock(fast, samples.data(), count);
  } else {
    std::array<float, 2 * kFxChunkSize> doubled;
    downFirst_.ProcessBlock(fast, doubled.data(), 2 * count);
    down_.ProcessBlock(doubled.data(), samples.data(), count);
  }
}

// The feedback and the quantiser both move once per sample of the original rate, so oversampling does not change them.

void Shaper::AddTapeFeedback(std::span<float> fast) {
  for (std::size_t start = 0; start < fast.size(); start += factor_) {
    for (float& x : fast.subspan(start, factor_)) x += tapeFeedback_;
    tapeFeedback_ = TapeFeedbackOf(fast[start + factor_ - 1]);
  }
}

// Each value is taken at the first fast sample of an input sample and held through the others, so that the steps of
// the quantiser line up with the input's samples at every rate.
void Shaper::Crush(const float* fast, std::span<float> shaped, float levels) {
  const auto draw = [this] { return static_cast<float>(dither_.Next() & 0xFFFFFF) * 0x1p-24f; };
  for (std::size_t start = 0; start < shaped.size(); start += factor_) {
    const float first = draw(), dither = (first - draw()) / levels;
    std::ranges::fill(shaped.subspan(start, factor_), DistortionShape(type_, fast[start] + dither, levels));
  }
}

void Shaper::RemoveOffsetAndDroop(std::span<float> shaped, const ChunkRamp& offset) {
  const float pole = type_ == ClipType::Bitcrush ? 0 : kDroopPole;
  for (int i = 0; i < std::ssize(shaped); ++i) {
    lastOutput_ = (1 + pole) * (shaped[i] - offset(i)) - pole * lastOutput_;
    // Without oversampling no filter follows that would take out what the pole adds near half the rate.
    shaped[i] = factor_ == 1 ? Clamp(lastOutput_, -1 - offset(i), 1 - offset(i)) : lastOutput_;
  }
}

}  // namespace kvnode
