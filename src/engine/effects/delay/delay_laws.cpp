/*
 * Turns the delay's choices into numbers: the longest time, synced periods, the right side's ratio
 * and the feedback factor of each mode. The functions keep no state, so equal arguments give equal
 * results.
 */
#include "engine/effects/delay/delay_laws.h"

#include <algorithm>
#include <iterator>

#include "dsp/scalar.h"

namespace kvnode {
namespace {

constexpr float kPhi = std::numbers::phi_v<float>;

constexpr float kSyncWholeNotes[] = {1,         1 / 8.0f, 1 / 4.0f, 1 / 2.0f,  1,        1 / kPi,   1 / 16.0f,
                                     1 / 32.0f, 2,        4,        1 / 12.0f, 1 / 6.0f, 3 / 16.0f, 3 / 8.0f};
constexpr float kRightFactors[] = {1, 1 / 2.0f, 2 / 3.0f, 3 / 2.0f, kPhi, 1 / kPi};
constexpr float kFeedbackSteps[] = {0.055728f, 0.09017f, 0.145898f, 0.236068f, 0.381966f, 0.618034f, 0.786151f};

float TeslaFactor(float feedback, float triangle) {
  constexpr float kSwell = 0.25f, kHighestCentre = 0.65f, kHighestFeedback = 0.7f;
  // The triangle swings the factor from 0.75 to 1.25 about a centre of at most 0.65. Feedback 0.9
  // at the top of the swell would reach 0.8125, so the next line holds it to 0.7.
  const float factor = ((2 * triangle - 1) * kSwell + 1) * Min(1.0f, kHighestCentre / feedback);
  return Min(factor, kHighestFeedback / feedback);
}

}  // namespace

double MaxDelaySeconds(double sampleRate) {
  constexpr double kMostFrames = 384000, kMostSeconds = 8;
  // At 48000 Hz both limits give 8 seconds; at 96000 Hz the frames allow only 4.
  return std::min(kMostFrames / sampleRate, kMostSeconds);
}

float SyncedPeriodSeconds(int syncChoice, float tempoBpm) {
  const int last = static_cast<int>(std::size(kSyncWholeNotes)) - 1;
  // At 120 BPM a whole note lasts 2 seconds, so choice 2 gives 0.5.
  return 4 * 60 / Clamp(tempoBpm, 1, 999) * kSyncWholeNotes[std::clamp(syncChoice, 0, last)];
}

float DelayRightFactor(int rightChoice) {
  return rightChoice > 0 && rightChoice < kDelayRightFree ? kRightFactors[rightChoice] : 1;
}

float SacredFeedbackFactor(DelaySacred mode, float feedback, float triangle) {
  // The floor keeps the divisions below from dividing by zero.
  const float size = Max(Abs(feedback), 1e-4f);
  switch (mode) {
    case DelaySacred::Phi: return 1 / kPhi;
    case DelaySacred::Pi: return 1 / kPi;
    case DelaySacred::Steps:
      // Dividing by the size makes the product land on the nearest step: 0.9 gets about 0.8735,
      // which gives 0.786151.
      return std::ranges::min(kFeedbackSteps, {}, [size](float step) { return Abs(step - size); }) / size;
    case DelaySacred::Tesla: return TeslaFactor(size, triangle);
    case DelaySacred::Free: break;
  }
  return 1;
}

}  // namespace kvnode
