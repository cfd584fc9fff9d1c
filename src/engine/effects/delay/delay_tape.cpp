/*
 * Keeps one side's past samples in a ring and reads them at fractional delays, forwards, in
 * reverse or at several multiples of a period. MoveHead sets the position that the forward and
 * reversed reads start from, while the lattice depends on its period alone.
 */
#include "engine/effects/delay/delay_tape.h"

#include "dsp/fast_math.h"
#include "engine/effects/delay/delay_laws.h"

namespace kvnode {
namespace {

/// The interpolator reads three samples to either side.
constexpr double kShortestRead = 4;
constexpr double kLatticeFadeSeconds = 0.01;

constexpr struct {
  double multiple;
  float gain;
} kLatticeTaps[] = {{2, 0.6f}, {3, 0.36f}, {5, 0.22f}, {8, 0.13f}};

/// The polynomial through six samples, at `fraction` past the third.
float Lagrange6(const float* taps, float fraction) {
  // The weight of each tap is the product of the distances to the five others; a row names one other for each tap.
  const Float8 b = fraction;
  // The last two weights are zero, which cancels the two extra values that Load fetches after the
  // six taps.
  const Float8 weights = Float8(-1 / 120.0f, 1 / 24.0f, -1 / 12.0f, 1 / 12.0f, -1 / 24.0f, 1 / 120.0f, 0, 0) *
                         (b - Float8(-1, -2, -2, -2, -2, -2, 0, 0)) *
                         ((b - Float8(0, 0, -1, -1, -1, -1, 0, 0)) * (b - Float8(1, 1, 1, 0, 0, 0, 0, 0))) *
                         ((b - Float8(2, 2, 2, 2, 1, 1, 0, 0)) * (b - Float8(3, 3, 3, 3, 3, 2, 0, 0)));
  return HorizontalSum(weights * Float8::Load(taps));
}

}  // namespace

void DelayTape::Prepare(double sampleRate) {
  longest_ = std::ceil(MaxDelaySeconds(sampleRate) * sampleRate);
  latticeFadeFrames_ = std::max(kLatticeFadeSeconds * sampleRate, 1.0);
  ring_.Prepare(static_cast<int>(longest_) + kLanes);
}

void DelayTape::Reset() {
  ring_.Reset();
  LiftHead();
  reversePhase_ = 0;
}

void DelayTape::MoveHead(double delay) {
  delay = std::clamp(delay, 1.0, longest_);
  // A negative head is a lifted one and jumps to its place; otherwise it moves by at most 0.95 of
  // a sample.
  head_ = head_ < 0 ? delay : std::clamp(delay, head_ - kFastestSlew, head_ + kFastestSlew);
}

float DelayTape::Read(double delay) const {
  delay = std::clamp(delay, kShortestRead, longest_);
  const double whole = std::ceil(delay);
  // A delay of 100.25 rounds up to 101, so the taps start at age 103 and the fraction is 0.75.
  return Lagrange6(ring_.FromAge(0, static_cast<int>(whole) + 2), static_cast<float>(whole - delay));
}

DelayTape::Echo DelayTape::ReadReversed(double period) {
  const auto wrapped = [period](double phase) { return phase < period ? phase : std::fmod(phase, period); };
  // The tape moves on by one sample a call, so the delay has to grow by two for the sound to run
  // backwards.
  reversePhase_ = wrapped(reversePhase_ + 2);
  float sum = 0, weights = 0;
  for (double phase : {reversePhase_, wrapped(reversePhase_ + period / 2)}) {
    // The sine is zero where a head jumps back to its start, which hides the jump.
    const float weight = FastSin(kPi * static_cast<float>(phase / period));
    sum += weight * Read(head_ - period + phase + 1);
    weights += weight;
  }
  // The weights add up to between 1 and about 1.414, so the scale goes down to about 0.707.
  return {sum, 1 / Max(weights, 1)};
}

float DelayTape::ReadLattice(double period) const {
  float sum = 0;
  for (const auto& tap : kLatticeTaps) {
    const double delay = tap.multiple * period;
    // A tap fades out as it nears the end of the tape, since Read would otherwise pin it there at
    // full level.
    sum += tap.gain * static_cast<float>(Clamp01((longest_ - delay) / latticeFadeFrames_)) * Read(delay);
  }
  return sum;
}

}  // namespace kvnode
