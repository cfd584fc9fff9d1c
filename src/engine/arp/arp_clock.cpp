#include "engine/arp/arp_clock.h"

#include <algorithm>
#include <cmath>

namespace kvnode {
namespace {

constexpr double kFewestSamplesPerStep = 4;
constexpr double kLargestSlipSteps = 0.25;
constexpr double kFirstStepGraceSteps = 0.5;
/// A host that is off by less than this has rounded its position or ramped its tempo within a block, and is followed.
constexpr double kFollowedSeconds = 0.005;
/// Keeps the number of a step within its integer at any position that a host may report.
constexpr double kFarthestStep = 1e15;

}  // namespace

void ArpClock::BeginSlice(double samplesPerStep, double swing) {
  samplesPerStep_ = std::max(samplesPerStep, kFewestSamplesPerStep);
  swing_ = swing;
}

bool ArpClock::FollowHost(double beats, double beatsPerStep, int samples, double sampleRate) {
  const double beatsPerSample = beatsPerStep / samplesPerStep_;
  const std::optional<double> expected = expectedBeats_;
  expectedBeats_ = beats + samples * beatsPerSample;
  if (!expected) return true;

  const double ahead = beats - *expected;
  if (std::abs(slipBeats_ + ahead) > kLargestSlipSteps * beatsPerStep) return true;
  if (std::abs(ahead) < kFollowedSeconds * sampleRate * beatsPerSample) {
    position_ += ahead / beatsPerStep;
  } else {
    slipBeats_ += ahead;
  }
  return false;
}

void ArpClock::Align(double steps) {
  // A count-in reaches beat 0 somewhere inside a block, and the song's first step must not be lost to that.
  const double graceSteps = steps < kFirstStepGraceSteps ? steps : 0;
  Place(steps, graceSteps + 1 / samplesPerStep_);
}

/// The coming step is the first that began no more than `lateSteps` ago.
void ArpClock::Place(double steps, double lateSteps) {
  const double decided = std::min(steps, kFarthestStep) - lateSteps;
  const double pairStart = 2 * std::floor(decided / 2);
  nextStep_ = static_cast<int64_t>(pairStart) + (decided - pairStart < 1 + swing_ / 2 ? 1 : 2);
  position_ = decided - pairStart + lateSteps;
  slipBeats_ = 0;
}

void ArpClock::RestartAt(double time) {
  nextStep_ = 0;
  position_ = 2 - time / samplesPerStep_;
}

void ArpClock::Restart() {
  const double swing = swing_;
  *this = {};
  // The first step of a swing pair is the long one.
  position_ = 1 - swing / 2;
}

void ArpClock::TakeStep() {
  ++nextStep_;
  if (LongStepRuns()) position_ -= 2;
}

}  // namespace kvnode
