/*
 * Sends each channel's echoes through eight all-passes in series, then blends the smeared copy
 * with the untouched one by the ramped amount. Prepare sets the lengths that Process reads with,
 * and the lines' contents carry over from chunk to chunk.
 */
#include "engine/effects/delay/delay_diffuser.h"

#include "engine/effects/stereo_chunk.h"

namespace kvnode {
namespace {

constexpr double kReferenceRate = 48000;
// The two rows differ so that left and right smear differently. At 96000 Hz the first left length
// of 113 becomes 226.
constexpr int kLengths[2][8] = {{113, 167, 223, 281, 349, 421, 487, 547}, {127, 181, 239, 293, 367, 433, 503, 569}};
constexpr int kShortestLength = 8;
constexpr float kLeastAmount = 0.001f;
constexpr float kLowestGain = 0.5f, kHighestGain = 0.7f;

}  // namespace

void DelayDiffuser::Prepare(double sampleRate) {
  for (int side = 0; side < 2; ++side) {
    const int* length = kLengths[side];
    for (Stage& stage : sides_[side]) {
      stage.length = std::max(kShortestLength, static_cast<int>(std::lround(*length++ * sampleRate / kReferenceRate)));
      stage.line.Prepare(stage.length);
    }
  }
}

void DelayDiffuser::Reset() {
  for (auto& stages : sides_)
    for (Stage& stage : stages) stage.line.Reset();
}

void DelayDiffuser::Process(const ChunkRamp& amount, StereoSpan echoes) {
  if (amount.To() <= kLeastAmount) {
    // Clears the lines once, as the amount falls to nothing, so that stale echoes don't return
    // with the next rise.
    if (amount.From() > kLeastAmount) Reset();
    return;
  }
  const float gain = Lerp(kLowestGain, kHighestGain, amount.To());
  StereoChunk plainChunk;
  const StereoSpan plain = plainChunk.CopyOf(echoes);
  for (int side = 0; side < 2; ++side) {
    float* samples = echoes.Channel(side);
    for (Stage& stage : sides_[side]) {
      for (int i = 0; i < echoes.frames; ++i) {
        const float output = stage.line.Read(stage.length - 1) - gain * samples[i];
        stage.line.Write(samples[i] + gain * output);
        samples[i] = output;
      }
    }
  }
  BlendWithDry(echoes, plain, amount);
}

}  // namespace kvnode
