/*
 * Turns a zone's level in dB into a factor, and its start and end into the frames that are played.
 */
#include "model/sampler/zone.h"

#include <algorithm>
#include <cmath>

namespace kvnode {

float ZoneGainFromDb(float gainDb) {
  // Clamping would let a NaN through, so it becomes unity gain first.
  if (std::isnan(gainDb)) return 1;
  return std::min(std::pow(10.f, std::clamp(gainDb, -96.f, 24.f) / 20), 8.f);
}

FrameRange PlayRange(const Zone& zone, float startFraction, float endFraction) {
  const double length = static_cast<double>(std::max<std::int64_t>(zone.FrameCount(), 1));
  const double start = std::clamp<double>(zone.sampleStart, 0, length - 1);
  const double end = zone.sampleEnd >= 0 ? std::clamp<double>(zone.sampleEnd, 1, length) : length;
  const double span = std::max(1.0, end - start);
  const double from = start + span * std::clamp(std::min(startFraction, endFraction), 0.f, 1.f);
  const double to = start + span * std::clamp(std::max(startFraction, endFraction), 0.f, 1.f);
  if (to - from >= 1) return {from, to};
  // Less than a frame is left, so exactly one is played, moved back if it would pass the end: with
  // frames 0..100 and both fractions 1 it is 99..100.
  const double last = std::min(from, start + span - 1);
  return {last, last + 1};
}

}  // namespace kvnode
