/*
 * Splits stereo into three bands by running six lanes, a left and a right one for each band,
 * through four biquads in series. Split steers both frequencies towards their limited targets,
 * redesigns the sections once a chunk while either moves, and then filters sample by sample. The
 * filter memory carries over between chunks until Clear wipes it.
 */
#include "engine/effects/dist_crossover.h"

namespace kvnode {
namespace {

constexpr float kLeastLowHz = 40, kMostLowHz = 1500, kLeastHighHz = 200, kMostHighHz = 16000, kLeastGapHz = 50;
constexpr double kQ = 0.707;

// Mid right is lane 3. Three bands fill lanes 0 to 5, and the last two stay unused.
constexpr int LaneOf(int band, int channel) { return 2 * band + channel; }

}  // namespace

void BandChunks::SumInto(StereoSpan sum) {
  for (int channel = 0; channel < 2; ++channel) {
    const float *low = (*this)[0].Channel(channel), *mid = (*this)[1].Channel(channel),
                *high = (*this)[2].Channel(channel);
    for (int i = 0; i < frames_; ++i) sum.Channel(channel)[i] = low[i] + mid[i] + high[i];
  }
}

void DistCrossover::Prepare(double sampleRate, double glideSeconds) {
  sampleRate_ = sampleRate;
  lowHz_.Prepare(glideSeconds, sampleRate);
  highHz_.Prepare(glideSeconds, sampleRate);
  Clear();
}

void DistCrossover::Clear() {
  states_ = {};
  lowHz_.Reset();
  highHz_.Reset();
  // Makes the next Split design its sections even if both glides count as settled.
  isTuned_ = false;
}

void DistCrossover::UpdateCoefficients(float lowHz, float highHz) {
  const auto design = [this](BiquadType type, float hz) { return DesignBiquad(type, sampleRate_, hz, kQ); };
  const auto belowLow = design(BiquadType::LowPass, lowHz), aboveLow = design(BiquadType::HighPass, lowHz);
  const auto belowHigh = design(BiquadType::LowPass, highHz), aboveHigh = design(BiquadType::HighPass, highHz);
  // The all-pass gives the low band the phase that the other two have together.
  const BiquadCoefficients chains[kNumCrossoverBands][kSections] = {
      {belowLow, belowLow, design(BiquadType::AllPass, highHz), {}},
      {aboveLow, aboveLow, belowHigh, belowHigh},
      {aboveLow, aboveLow, aboveHigh, aboveHigh}};

  for (int index = 0; index < kSections; ++index) {
    LaneSection& section = sections_[index];
    for (int lane = 0; lane < LaneOf(kNumCrossoverBands, 0); ++lane) {
      // Halving the lane number gives its band, so left and right get the same filter.
      const BiquadCoefficients& c = chains[lane / 2][index];
      section.b0[lane] = c.b0;
      section.b1[lane] = c.b1;
      section.b2[lane] = c.b2;
      section.a1[lane] = c.a1;
      section.a2[lane] = c.a2;
    }
  }
  isTuned_ = true;
}

std::pair<float, float> DistCrossover::SplitFrequencies(float lowHz, float highHz) {
  lowHz = Clamp(lowHz, kLeastLowHz, kMostLowHz);
  // The high limit depends on the low one already clamped: 1500 and 300 give 1500 and 1550, while
  // 40 and 100 give 40 and 200.
  return {lowHz, Clamp(highHz, Max(lowHz + kLeastGapHz, kLeastHighHz), kMostHighHz)};
}

void DistCrossover::Split(float lowHz, float highHz, StereoSpan input, BandChunks& bands) {
  const auto [low, high] = SplitFrequencies(lowHz, highHz);
  lowHz_.SetTarget(low);
  highHz_.SetTarget(high);
  // Once both have settled the last design stays in use. While either glides, both advance by the
  // whole chunk, so the coefficients move in steps of one chunk.
  if (!isTuned_ || !lowHz_.Settled() || !highHz_.Settled())
    UpdateCoefficients(lowHz_.Advance(input.frames), highHz_.Advance(input.frames));

  for (int i = 0; i < input.frames; ++i) {
    const float left = input.left[i], right = input.right[i];
    Float8 x(left, right, left, right, left, right, 0, 0);
    for (int index = 0; index < kSections; ++index) x = states_[index].Process(sections_[index], x);
    for (int band = 0; band < kNumCrossoverBands; ++band) {
      bands[band].left[i] = x[LaneOf(band, 0)];
      bands[band].right[i] = x[LaneOf(band, 1)];
    }
  }
}

}  // namespace kvnode
