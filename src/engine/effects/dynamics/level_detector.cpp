/*
 * Follows the level of one channel, sample by sample. Rectify gives the key's size by the chosen
 * measure, and Follow, after any linking of the channels, smooths it in dB; the Power detector
 * instead smooths the square of that size in three trackers. The dB level is followed under each
 * detector, so Restart can derive the power state from it after a switch.
 */
#include "engine/effects/dynamics/level_detector.h"

namespace kvnode {
namespace {

/// The range of the detector, -70 dB to far above any sound.
constexpr float kLeastMagnitude = 3.162e-4f, kMostMagnitude = 1e6f;
constexpr float kDbPerOctave = 6.0206f;

float InRange(float magnitude) { return Clamp(magnitude, kLeastMagnitude, kMostMagnitude); }
float MagnitudeToDb(float magnitude) { return kDbPerOctave * FastLog2(magnitude); }
// The logarithm of a power is twice that of its magnitude, hence the half.
float PowerToDb(float power) { return MagnitudeToDb(power) / 2; }
// The bound keeps an overflowing square from lodging in the averages as infinity.
float Power(float x) { return Min(x * x, kMostMagnitude * kMostMagnitude); }

}  // namespace

void LevelDetector::Prime(float magnitude, float meanSquare) {
  heldDb_ = smoothedDb_ = MagnitudeToDb(InRange(magnitude));
  meanSquare_ = power_ = powerAbove_ = powerBelow_ = Power(InRange(Sqrt(meanSquare)));
  history_.fill(0);
}

void LevelDetector::Restart(float x) {
  // Turns dB back into power: -20 dB becomes 0.01.
  meanSquare_ = power_ = powerAbove_ = powerBelow_ = std::exp2(2 * smoothedDb_ / kDbPerOctave);
  history_.fill(x);
}

float LevelDetector::Rectify(const DetectorTiming& timing, float x) {
  if (timing.detector == CompDetector::TruePeak) return TruePeak(x);
  // Power passes as a plain magnitude here and is squared in Follow.
  if (timing.detector != CompDetector::Rms) return Abs(x);
  meanSquare_ = Lerp(meanSquare_, Power(x), timing.rmsRate);
  return Sqrt(meanSquare_);
}

float LevelDetector::TruePeak(float x) {
  // Starts from the previous sample: `x` only shapes the curve now, and its own size counts at the
  // next call.
  float peak = Abs(history_[2]);
  for (float between : {0.25f, 0.5f, 0.75f})
    peak = Max(peak, Abs(CubicRead(history_[0], history_[1], history_[2], x, between)));
  history_ = {history_[1], history_[2], x};
  return peak;
}

/// The release depends on the programme: the further the level has dropped, the faster it may follow.
float LevelDetector::ReleaseRate(const DetectorTiming& timing, float db) const {
  constexpr float kOpticalMemoryDb = 6;
  float rate = timing.release;
  if (timing.vintage == CompVintage::Optical && smoothedDb_ > timing.thresholdDb + kOpticalMemoryDb) rate *= 0.5f;
  const float dropDb = smoothedDb_ - db;
  if (dropDb <= 0) return rate;
  // A drop of 2 dB leaves the rate as it is, and one of 10 dB or more triples it.
  if (timing.autoRelease) rate *= Min(0.5f + 0.25f * dropDb, 3.0f);
  if (timing.vintage == CompVintage::Vca) rate *= Min(0.6f + 0.15f * dropDb, 2.0f);
  // A rate over 1 would carry the level past its goal.
  return Min(rate, 1.0f);
}

DetectedLevel LevelDetector::Follow(const DetectorTiming& timing, float magnitude) {
  magnitude = InRange(magnitude);
  const float db = MagnitudeToDb(magnitude), release = ReleaseRate(timing, db);
  // Holding the peaks first keeps the attack from sagging between them.
  heldDb_ = Max(db, Lerp(heldDb_, db, release));
  smoothedDb_ = Lerp(smoothedDb_, heldDb_, smoothedDb_ < heldDb_ ? timing.attack : release);
  if (timing.detector == CompDetector::Power) return FollowPower(timing, release, magnitude * magnitude);
  return {smoothedDb_, smoothedDb_, smoothedDb_};
}

DetectedLevel LevelDetector::FollowPower(const DetectorTiming& timing, float release, float power) {
  const auto follow = [&](float tracked) {
    // Dividing the release lets the power trackers fall more slowly than the dB level does.
    return Lerp(tracked, power, tracked < power ? timing.attack : release / kTimeConstantsPerRelease);
  };
  power_ = follow(power_);
  // The bounded value is also what the next sample starts from, so time spent under the threshold
  // adds nothing to climb.
  powerAbove_ = Max(follow(powerAbove_), timing.thresholdPower);
  powerBelow_ = Min(follow(powerBelow_), timing.upwardThresholdPower);
  return {PowerToDb(power_), PowerToDb(powerAbove_), PowerToDb(powerBelow_)};
}

}  // namespace kvnode
