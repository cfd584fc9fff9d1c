/*
 * Computes one phaser channel sample by sample, with feedback that depends on the very output it
 * helps to make. Process gets the stage coefficients from the sweep frequency, writes the stages
 * as a linear function of their unknown input, solves for that input and only then runs them. The
 * prediction must read the same memories that the run starts from, so it always comes first.
 */
#include "engine/effects/modulation/phaser_loop.h"

#include <algorithm>

#include "dsp/fast_math.h"
#include "dsp/smoothed.h"

namespace kvnode {
namespace {

constexpr float kLowestHz = 20, kHighestShareOfRate = 0.49f;

constexpr int kStagesPerRound = 6, kStepThroughRatios = 5;
constexpr float kLiftPerRound = 0.02f;
/// By SweepSacred, after Classic.
constexpr float kStageRatios[][kStagesPerRound] = {{0.618f, 0.764f, 1, 1.236f, 1.382f, 1.618f},
                                                   {0.5f, 0.785f, 1, 1.272f, 1.571f, 1.91f},
                                                   {0.382f, 0.618f, 1, 1.382f, 1.618f, 2},
                                                   {0.333f, 0.5f, 1, 1.333f, 1.5f, 2}};

/// The corners of the guard filter lie about this factor above and below the sweep.
constexpr float kGuardRatio = 20, kMostGuardGain = 0.9f;
/// Feedback thins the sound between its peaks, which more input makes up for.
constexpr float kInputLiftAtFullFeedback = 0.5f;

}  // namespace

float PhaserStageRatio(SweepSacred sacred, int stage) {
  if (sacred == SweepSacred::Classic) return 1;
  const float lift = 1 + kLiftPerRound * static_cast<float>(stage / kStagesPerRound);
  // Steps of 5 modulo 6 visit each ratio once a round, in the order 0, 5, 4, 3, 2, 1. Stage 7 of
  // Fib takes 1.618, lifted by 1.02 to about 1.65.
  return lift * kStageRatios[static_cast<int>(sacred) - 1][kStepThroughRatios * stage % kStagesPerRound];
}

void PhaserLoop::Reset() {
  ClearFrom(0);
  guardLowPass_ = guardHighPass_ = 0;
}

void PhaserLoop::ClearFrom(int stage) { std::fill(states_.begin() + stage, states_.end(), 0.0f); }

void PhaserLoop::ApproachSpacing(SweepSacred sacred, float share) {
  for (int stage = 0; stage < kMostPhaserStages; ++stage)
    ratios_[stage] = Approach(ratios_[stage], PhaserStageRatio(sacred, stage), share);
  // Only saves work: with equal ratios one set of coefficients serves all stages.
  allAlike_ = std::ranges::count(ratios_, 1.0f) == kMostPhaserStages;
}

/// (t - 1) / (t + 1) with t = tan(pi f / rate), which is the tangent of an angle less by an eighth of a cycle.
Float8 PhaserLoop::CoefficientsFor(Float8 hz) const {
  // Staying below a quarter cycle keeps the tangent finite. At 48 kHz, 12 kHz gives 0.125 and thus
  // a coefficient of 0, a plain delay of one sample.
  const Float8 cycles = Min(Max(hz, kLowestHz) * halfCyclesPerHz_, 0.5f * kHighestShareOfRate);
  return SinCycles(cycles - 0.125f) / SinCycles(cycles + 0.125f);
}

PhaserLoop::Linear PhaserLoop::Predict(const Stages& coefficients, const Length& length) const {
  Linear running = {1, 0}, previous = running, current = running;
  for (int stage = 0; stage < std::max(length.previous, length.current); ++stage) {
    // With coefficients of -0.5 and memories 0.2 and 0.3, the input {1, 0} becomes {-0.5, 0.2} and
    // then {0.25, 0.2}.
    running = {running.gain * coefficients[stage], running.offset * coefficients[stage] + states_[stage]};
    if (stage + 1 == length.previous) previous = running;
    if (stage + 1 == length.current) current = running;
  }
  return {Lerp(previous.gain, current.gain, length.currentShare),
          Lerp(previous.offset, current.offset, length.currentShare)};
}

float PhaserLoop::RunStages(const Stages& coefficients, const Length& length, float x) {
  float previous = 0, current = 0;
  for (int stage = 0; stage < std::max(length.previous, length.current); ++stage) {
    const float y = coefficients[stage] * x + states_[stage];
    states_[stage] = x - coefficients[stage] * y;
    x = y;
    if (stage + 1 == length.previous) previous = y;
    if (stage + 1 == length.current) current = y;
  }
  return Lerp(previous, current, length.currentShare);
}

float PhaserLoop::Process(float x, float hz, const Length& length, float feedback, float drive) {
  const Float8 atSweep = CoefficientsFor(hz);
  Stages coefficients;
  // The lane count has to divide kMostPhaserStages, or the last group would reach past the arrays.
  for (int first = 0; first < std::max(length.previous, length.current); first += kLanes) {
    (allAlike_ ? atSweep : CoefficientsFor(hz * Float8::Load(&ratios_[first]))).Store(&coefficients[first]);
  }

  // This equals t / (1 + t), the gain of a trapezoidal one-pole filter at the sweep frequency.
  const float sweepGain = 0.5f * (1 + atSweep[0]);
  const float lowPassGain = Min(kGuardRatio * sweepGain, kMostGuardGain), highPassGain = sweepGain / kGuardRatio;
  float input = x;
  if (feedback != 0) {
    const Linear stages = Predict(coefficients, length);
    const float guardedOffset = Lerp(guardLowPass_, stages.offset, lowPassGain) - guardHighPass_;
    const Linear loop = {(1 - highPassGain) * lowPassGain * stages.gain, (1 - highPassGain) * guardedOffset};
    const float lifted = x * (1 + kInputLiftAtFullFeedback * Abs(feedback));
    // Solves u = lifted + feedback * (gain * u + offset). Coefficients below 1 in size and a
    // low-pass gain of at most 0.9 keep the divisor above 0.1 for feedback within -1..1. For
    // lifted 1.25, feedback 0.5, gain 0.4 and offset 0.1, u is 1.3 / 0.8 = 1.625.
    const float solved = (lifted + feedback * loop.offset) / (1 - feedback * loop.gain);
    input = lifted + feedback / drive * FastTanh(drive * (loop.gain * solved + loop.offset));
  }

  const float y = RunStages(coefficients, length, input);
  const float lowPassed = Lerp(guardLowPass_, y, lowPassGain);
  // Both guard updates follow the equations used in the prediction, so they must change together.
  // The guard shapes only the feedback; the returned signal bypasses it.
  guardLowPass_ = 2 * lowPassed - guardLowPass_;
  guardHighPass_ += 2 * highPassGain * (lowPassed - guardHighPass_);
  return y;
}

}  // namespace kvnode
