/*
 * Shifts pitch by reading one ring with eight overlapping grains whose delays drift. Process
 * blocks steady levels, filters against aliasing, writes the sample and then sums the windowed
 * grains. SetPitch may change the speed while grains run, but Reset is what clears the ring and
 * places the grains by the current phase.
 */
#include "engine/effects/reverb/reverb_shimmer.h"

#include <array>

#include "dsp/fast_math.h"

namespace kvnode {
namespace {

constexpr double kMemorySeconds = 0.25;
constexpr int kGrainsInMemory = 5;
constexpr float kShortestGrainFrames = 64;
constexpr float kHeadClearance = 4;
// Eight evenly staggered raised-cosine windows always add up to 4.
constexpr float kSumOfWindows = kLanes / 2;
constexpr float kLargestOutput = 2;
/// A steady level is the one thing that no shift moves out of the loop, where it would grow until it fills the limit.
constexpr double kDcBlockerHz = 20;

}  // namespace

void ReverbShimmer::Prepare(double sampleRate) {
  const int frames = static_cast<int>(kMemorySeconds * sampleRate) + 4;
  grainFrames_ = Max(static_cast<float>(frames) / kGrainsInMemory, kShortestGrainFrames);
  ring_.Prepare(static_cast<int>(grainFrames_ * kGrainsInMemory));
  dcPole_ = 1 - OnePoleCoefficientForHz(kDcBlockerHz, sampleRate);
}

void ReverbShimmer::Reset(float semitones) {
  ring_.Reset();
  dcBlocker_.Reset();
  for (OnePole<float>& pole : antiAlias_) pole.Reset();
  SetPitch(semitones);
  ages_ = Ages();
  delays_ = startDelay_ + ages_ * (grainFrames_ * (1 - speed_));
}

void ReverbShimmer::SetPitch(float semitones) {
  speed_ = FastExp2(Clamp(semitones, -24, 24) / 12);
  // A grain ends about one grain length back at any speed: an octave up, it starts two lengths
  // back and gains one. Two octaves up it starts four back, within the five in memory.
  startDelay_ = Floor(speed_ * grainFrames_) + kHeadClearance;
  antiAliasCoefficient_ = speed_ > 1 ? 1 - std::exp(-kPi / speed_) : 1;
}

float ReverbShimmer::Process(float source) {
  source = dcBlocker_.Process(source, dcPole_);
  for (OnePole<float>& pole : antiAlias_) source = pole.LowPass(source, antiAliasCoefficient_);
  ring_.Write(&source);

  Skip(1);
  const Float8 ages = Ages();
  // An age that falls has wrapped, so its grain starts over. The window is near 0 there, which
  // hides the jump.
  delays_ = Select(ages < ages_, startDelay_, Max(delays_ + (1 - speed_), kHeadClearance));
  ages_ = ages;

  const Float8 whole = Floor(delays_);
  std::array<int, kLanes> oldest;
  (TruncateToInt(whole) + 2).Store(oldest.data());
  const Taps8 taps = LoadTaps([&](int lane) { return ring_.FromAge(0, oldest[lane]); });
  const Float8 grains = CubicRead(taps.d, taps.c, taps.b, taps.a, delays_ - whole);
  const Float8 windows = 0.5f - 0.5f * FastSin(kTwoPi * ages + kPi / 2);
  return Clamp(HorizontalSum(grains * windows) / kSumOfWindows, -kLargestOutput, kLargestOutput);
}

}  // namespace kvnode
